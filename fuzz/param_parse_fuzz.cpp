// Typed parameter text from the host or the user: every record of the product's table must
// turn any bytes into nothing or a finite value inside its range, and format any float.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "quenbury/params.h"

namespace {

[[noreturn]] void fault(const quillframe::ParamSpec& spec, const char* what, float value) {
  std::fprintf(stderr, "%.*s: %s (%g)\n", static_cast<int>(spec.name.size()), spec.name.data(), what,
               static_cast<double>(value));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const quillframe::ParamSpec& spec : quenbury::PARAMS) {
    const std::optional<float> value = spec.parse(text);
    if (!value) continue;
    if (!std::isfinite(*value)) fault(spec, "parse gave a value that is not finite", *value);
    if (*value < spec.min || *value > spec.max) fault(spec, "parse gave a value outside the range", *value);
    if (spec.is_discrete() && *value != std::round(*value)) fault(spec, "parse gave a fractional step", *value);
    // What parse gives, format shows as text that parses back inside the range.
    const std::optional<float> again = spec.parse(spec.format(*value));
    if (!again) fault(spec, "the formatted value does not parse", *value);
    if (*again < spec.min || *again > spec.max) fault(spec, "the formatted value parses outside the range", *again);
  }
  if (size >= sizeof(float)) {
    float bits;
    std::memcpy(&bits, data, sizeof bits);
    for (const quillframe::ParamSpec& spec : quenbury::PARAMS) {
      if (spec.format(bits).empty()) fault(spec, "format gave no text", bits);
      const float position = spec.normalize(bits);
      if (!(position >= 0 && position <= 1)) fault(spec, "normalize left 0..1", position);
      const float plain = spec.denormalize(bits);
      if (!(plain >= spec.min && plain <= spec.max)) fault(spec, "denormalize left the range", plain);
    }
  }
  return 0;
}
