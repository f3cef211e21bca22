/*
 * Clamps the settings once into the form the kernel's formulas take, leaving the sample maths to
 * the shared lane template.
 */
#include "crusher/crush.h"

#include <cmath>
#include <cstdint>

#include "crusher/crush_lanes.h"
#include "crusher/nan_math.h"

namespace crusher {

Prepared Prepared::make(const Settings& settings) {
  Prepared p;
  p.exponent = nan_clamp(settings.exponent, 0.1f, 10.0f);
  p.inverse_exponent = 1.0f / p.exponent;
  const float bits = nan_clamp(settings.bit_depth, 1.0f, 16.0f);
  const float low_bits = std::floor(bits);
  // For 4.5 bits the counts are 15 and 31 with a fraction of 0.5; a whole depth gives equal counts
  // and a fraction of 0.
  p.low_count = static_cast<float>((1u << static_cast<std::uint32_t>(low_bits)) - 1u);
  p.high_count = static_cast<float>((1u << static_cast<std::uint32_t>(std::ceil(bits))) - 1u);
  p.fraction = bits - low_bits;
  p.hardness = 1.0f - nan_clamp(settings.smoothing, 0.0f, 1.0f);
  p.symmetric = settings.symmetric;
  return p;
}

float Prepared::crush(float x, float scale) const { return crush_lanes(*this, x, scale); }

float exponent_from_knob(float knob) { return std::pow(10.0f, knob); }

}  // namespace crusher
