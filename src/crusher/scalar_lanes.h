#pragma once
// The scalar lane types of the kernel templates, float and double, with the few operations the
// templates use beyond arithmetic. The vector lanes give the same results lane by lane.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace crusher {

inline float select(bool mask, float a, float b) { return mask ? a : b; }
inline double select(bool mask, double a, double b) { return mask ? a : b; }
inline bool either(bool a, bool b) { return a || b; }
inline float floor_of(float v) { return std::floor(v); }
inline float abs_of(float v) { return std::fabs(v); }
inline double round_nearest(double v) { return std::nearbyint(v); }

// q * 2^n for an integral n whose power of two is a normal double.
inline double times_power_of_two(double q, double n) {
  const auto biased = static_cast<std::uint64_t>(static_cast<std::int64_t>(n) + 1023);
  return q * std::bit_cast<double>(biased << 52);
}

float power(float x, float y);
inline float power_of(float x, float y) { return power(x, y); }

// Loads, stores and the control-period position of consecutive samples, per lane type.
template <class V>
struct LaneTraits;

template <>
struct LaneTraits<float> {
  static constexpr std::size_t WIDTH = 1;
  static float load(const float* p) { return *p; }
  static void store(float* p, float v) { *p = v; }
  static float time(std::uint32_t t) { return static_cast<float>(t); }
};

}  // namespace crusher
