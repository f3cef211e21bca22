#pragma once
// The scalar lane types of the kernel templates, float and double, with the few operations the
// templates use beyond arithmetic. The vector lanes give the same results lane by lane.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "crusher/double_bits.h"

// The per-sample helpers are always inlined: as calls they would pass every vector through
// memory.
#define CRUSHER_LANE [[gnu::always_inline]] inline

namespace crusher {

CRUSHER_LANE float select(bool mask, float a, float b) { return mask ? a : b; }
CRUSHER_LANE double select(bool mask, double a, double b) { return mask ? a : b; }
// floor for a number in [0, 65535], the staircase's t (the vector lanes may rely on that range).
CRUSHER_LANE float whole_part_of(float v) { return std::floor(v); }
CRUSHER_LANE float abs_of(float v) { return std::fabs(v); }
CRUSHER_LANE float sign_of(float v) { return std::copysign(1.0f, v); }
// x = m * 2^e with m in [sqrt 1/2, sqrt 2) and e integral, for a positive normal double x.
CRUSHER_LANE double mantissa_of(double x) {
  using namespace double_bits;
  const std::uint64_t reduced = std::bit_cast<std::uint64_t>(x) + REDUCTION_OFFSET;
  return std::bit_cast<double>((reduced & MANTISSA) + SQRT_HALF);
}
CRUSHER_LANE double exponent_of(double x) {
  using namespace double_bits;
  const std::uint64_t field = (std::bit_cast<std::uint64_t>(x) + REDUCTION_OFFSET) >> 52;
  return std::bit_cast<double>(field | TWO_TO_52) - TWO_TO_52_PLUS_BIAS;
}

// q * 2^n, where the low bits of biased hold n + 1023, the biased exponent of a normal double.
CRUSHER_LANE double times_power_of_two(double q, double biased) {
  return q * std::bit_cast<double>(std::bit_cast<std::uint64_t>(biased) << 52);
}

float power(float x, float y);
CRUSHER_LANE float power_of(float x, float y) { return power(x, y); }

// Loads, stores and the control-period position of consecutive samples, per lane type.
template <class V>
struct LaneTraits;

template <>
struct LaneTraits<float> {
  static constexpr std::size_t WIDTH = 1;
  CRUSHER_LANE static float load(const float* p) { return *p; }
  CRUSHER_LANE static void store(float* p, float v) { *p = v; }
  CRUSHER_LANE static float time(std::uint32_t t) { return static_cast<float>(t); }
};

}  // namespace crusher
