/*
 * Converts Gamma between its knob value and the exponent shown, and makes the build fail when the
 * parameter table breaks its rules.
 */
#include "quenbury/params.h"

#include <cmath>

#include "base/numeric.h"

namespace quenbury {

float gamma_from_knob(float knob) { return std::pow(10.0f, knob); }

// The floor keeps the logarithm finite: a gamma of 0 gives -6.
float gamma_to_knob(float gamma) { return std::log10(quillframe::nan_max(gamma, 1e-6f)); }

namespace {

constexpr bool table_is_valid() {
  for (std::size_t i = 0; i < PARAMS.size(); ++i) {
    const ParamSpec& spec = PARAMS[i];
    if (!spec.has_valid_range()) return false;
    // Written as a negated test so that a NaN default or bound fails too.
    if (!(spec.min <= spec.default_value && spec.default_value <= spec.max)) return false;
    if (spec.id_value() != i + 1) return false;
  }
  return true;
}
static_assert(table_is_valid(), "every range is ordered, every default in range, ids are 1 to 10");

}  // namespace
}  // namespace quenbury
