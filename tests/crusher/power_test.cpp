/*
 * Checks the kernel's power function on inputs from 0 to 1: exact values for exponent one and at
 * the ends, and a distance limit from the C library's powf in between.
 */
#include "crusher/power.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "crusher/bits.h"

using crusher::power;
using testing_support::bits;
using testing_support::ulp_distance;

namespace {

constexpr std::uint32_t ONE_BITS = 0x3F80'0000;

// Every stride-th float from the smallest denormal up to 1.
template <class F>
void for_unit_floats(std::uint32_t stride, F f) {
  for (std::uint32_t b = 1; b <= ONE_BITS; b += stride) f(std::bit_cast<float>(b));
  // The stride need not land on 1, so the end of the range is passed by hand.
  f(1.0f);
}

TEST(Power, ExponentOneIsExactlyTheInput) {
  for_unit_floats(257, [](float x) { ASSERT_EQ(bits(power(x, 1.0f)), bits(x)) << x; });
}

TEST(Power, EndsOfTheRange) {
  for (float y : {0.1f, 0.31622776f, 1.0f, 3.1622777f, 10.0f}) {
    // Exact ends keep a level of 0 silent and a clipped sample at full scale.
    EXPECT_EQ(power(0.0f, y), 0.0f);
    EXPECT_EQ(power(1.0f, y), 1.0f);
  }
}

TEST(Power, StaysWithinTwoUlpOfTheLibraryPowf) {
  const float exponents[] = {0.1f, 0.13f, 0.31622776f, 0.5f, 0.7f, 1.4142135f, 2.0f, 3.1622777f, 5.5f, 7.943282f, 10.0f};
  for (float y : exponents) {
    std::int64_t worst = 0;
    float worst_x = 0.0f;
    // Only the worst input is kept, so a failure names one x.
    for_unit_floats(1021, [&](float x) {
      const std::int64_t d = ulp_distance(power(x, y), std::pow(x, y));
      if (d > worst) {
        worst = d;
        worst_x = x;
      }
    });
    EXPECT_LE(worst, 2) << "y " << y << " at x " << worst_x;
  }
}

}  // namespace
