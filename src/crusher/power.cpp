#include "crusher/power.h"

#include <bit>
#include <cstdint>

#include "crusher/power_series.h"

namespace crusher {

namespace {
constexpr std::uint64_t MANTISSA_BITS = 0x000F'FFFF'FFFF'FFFFull;
constexpr std::uint64_t ONE_BITS = 0x3FF0'0000'0000'0000ull;
}  // namespace

float power(float x, float y) {
  if (y == 1.0f) return x;
  if (!(x > 0.0f)) return 0.0f;
  const auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(x));
  const double mantissa = std::bit_cast<double>((bits & MANTISSA_BITS) | ONE_BITS);
  const double exponent = static_cast<double>(bits >> 52) - 1023.0;
  const double z = static_cast<double>(y) * power_series::log2_of(mantissa, exponent);
  return static_cast<float>(power_series::exp2_of(z));
}

}  // namespace crusher
