/*
 * Pins down the edge cases of the float helpers: a NaN operand gives way to the number beside it,
 * halves round away from zero, and conversions to integers stop at the target type's limits.
 */
#include "base/numeric.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace quillframe;

TEST(Numeric, NonNanOperandWins) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(nan_max(nan, 2.0f), 2.0f);
  EXPECT_EQ(nan_max(2.0f, nan), 2.0f);
  EXPECT_EQ(nan_min(nan, -1.0f), -1.0f);
  // A NaN ends at the lower bound.
  EXPECT_EQ(nan_clamp(nan, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(nan_clamp(3.0f, 0.0f, 1.0f), 1.0f);
}

TEST(Numeric, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(round_half_away(0.5f), 1.0f);
  EXPECT_EQ(round_half_away(-0.5f), -1.0f);
  EXPECT_EQ(round_half_away(1.49f), 1.0f);
  EXPECT_EQ(round_half_away(967.5), 968.0);
}

TEST(Numeric, SaturatingConversions) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(saturate_cast<uint32_t>(std::numeric_limits<double>::quiet_NaN()), 0u);
  EXPECT_EQ(saturate_cast<uint32_t>(-5.0), 0u);
  EXPECT_EQ(saturate_cast<uint32_t>(inf), 4294967295u);
  // 2^32 is exact as a float and one past the largest uint32_t, where a plain cast would be
  // undefined.
  EXPECT_EQ(saturate_cast<uint32_t>(4294967296.0f), 4294967295u);
  EXPECT_EQ(saturate_cast<int16_t>(-1e9f), -32768);
  EXPECT_EQ(round_to<uint32_t>(112.5), 113u);
  EXPECT_EQ(round_to<int32_t>(-2.5f), -3);
}
