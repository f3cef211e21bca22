#pragma once
// The scalar lane types of the kernel templates, float and double, with the few operations the
// templates use beyond arithmetic. The vector lanes give the same results lane by lane.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

// The per-sample helpers are always inlined: as calls they would pass every vector through
// memory.
#define CRUSHER_LANE [[gnu::always_inline]] inline

namespace crusher {

CRUSHER_LANE float select(bool mask, float a, float b) { return mask ? a : b; }
CRUSHER_LANE double select(bool mask, double a, double b) { return mask ? a : b; }
CRUSHER_LANE bool either(bool a, bool b) { return a || b; }
// floor for a number in [0, 65535], the staircase's t (the vector lanes may rely on that range).
CRUSHER_LANE float whole_part_of(float v) { return std::floor(v); }
CRUSHER_LANE float abs_of(float v) { return std::fabs(v); }
CRUSHER_LANE double round_nearest(double v) { return std::nearbyint(v); }

// q * 2^n for an integral n whose power of two is a normal double.
CRUSHER_LANE double times_power_of_two(double q, double n) {
  const auto biased = static_cast<std::uint64_t>(static_cast<std::int64_t>(n) + 1023);
  return q * std::bit_cast<double>(biased << 52);
}

// The mantissa in [1, 2) and the unbiased exponent of a positive normal double.
CRUSHER_LANE double mantissa_of(double x) {
  constexpr std::uint64_t MANTISSA_BITS = 0x000F'FFFF'FFFF'FFFFull;
  constexpr std::uint64_t ONE_BITS = 0x3FF0'0000'0000'0000ull;
  return std::bit_cast<double>((std::bit_cast<std::uint64_t>(x) & MANTISSA_BITS) | ONE_BITS);
}
CRUSHER_LANE double exponent_of(double x) { return static_cast<double>(std::bit_cast<std::uint64_t>(x) >> 52) - 1023.0; }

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
