/*
 * Checks that a DenormalsOff object makes denormal float operands and results count as zero while
 * it lives. The same small products are taken before, inside and after the scope, and a nested
 * object shows that leaving an inner scope does not end the outer one's effect.
 */
#include "base/float_mode.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Kept in memory, so that the compiler cannot fold the arithmetic below at build time.
volatile float denormal = std::numeric_limits<float>::denorm_min() * 1000.0f;
volatile float smallest_normal = std::numeric_limits<float>::min();

// The operand itself is denormal: 1000 times the smallest denormal is still below the smallest
// normal float.
float denormal_product() { return denormal * 1.0f; }
// Both operands are normal and only the product falls below the normal range, so this tests the
// flushing of results on its own.
float denormal_result() { return smallest_normal * 0.25f; }
double denormal_double_result() { return static_cast<double>(smallest_normal) * 1e-300; }

TEST(FloatMode, FlushesDenormalsInsideTheScopeAndRestoresTheModeAfter) {
  ASSERT_NE(denormal_product(), 0.0f) << "denormals must count before the scope";
  ASSERT_NE(denormal_result(), 0.0f);
  {
    const quillframe::DenormalsOff denormals_off;
    EXPECT_EQ(denormal_product(), 0.0f) << "a denormal operand reads as zero";
    EXPECT_EQ(denormal_result(), 0.0f) << "a denormal result is flushed";
    EXPECT_EQ(denormal_double_result(), 0.0) << "doubles are flushed too";
    {
      const quillframe::DenormalsOff nested;
      EXPECT_EQ(denormal_result(), 0.0f);
    }
    EXPECT_EQ(denormal_result(), 0.0f) << "a nested scope gives back the flushing mode it found";
  }
  EXPECT_EQ(denormal_product(), denormal);
  EXPECT_EQ(denormal_result(), smallest_normal * 0.25f);
}

}  // namespace
