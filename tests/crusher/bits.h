#pragma once
// Bit-level views of floats for exact comparisons and ulp distances.

#include <bit>
#include <cstdint>
#include <cstdlib>

namespace testing_support {

inline std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The distance in units in the last place between two non-negative floats.
inline std::int64_t ulp_distance(float a, float b) {
  return std::llabs(static_cast<std::int64_t>(bits(a)) - static_cast<std::int64_t>(bits(b)));
}

}  // namespace testing_support
