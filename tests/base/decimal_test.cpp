// Decimal text: floats written shortest and read back, numbers at the edges of a float.
#include "base/decimal.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace quillframe;

TEST(DecimalText, ShortestFloatsRoundTrip) {
  // The values mix exact fractions, rounded ones such as 0.1, and sizes near both ends of the
  // range.
  for (const float value : {0.0f, 1.0f, 0.5f, 115.0f, 70.71068f, -3.25f, 1e-30f, 3.4e38f, 0.1f}) {
    const std::string text = float_text(value);
    // Even 1e-30 and 3.4e38 must be written out in plain digits.
    EXPECT_EQ(text.find('e'), std::string::npos) << text;
    // The comparison is exact, so the short text may not lose a single bit.
    EXPECT_EQ(read_float(text), value) << text;
  }
  EXPECT_EQ(float_text(0.5f), "0.5");
  EXPECT_EQ(float_text(115.0f), "115");
}

TEST(DecimalText, NumbersPastTheFloatRange) {
  const float inf = std::numeric_limits<float>::infinity();
  // Too large a number reads as infinity and too small a one as zero; neither is a failure.
  EXPECT_EQ(read_float("1e39"), inf);
  EXPECT_EQ(read_float("-123456789012345678901234567890123456789012"), -inf);
  EXPECT_EQ(read_float("1e-50"), 0.0f);
  EXPECT_EQ(read_float("0.00000000000000000000000000000000000000000000000000001"), 0.0f);
  // This exponent does not fit even a 64-bit integer.
  EXPECT_EQ(read_float("1e99999999999999999999"), inf);
  EXPECT_EQ(read_float("-inf"), -inf);
  EXPECT_EQ(read_float("+2.5"), 2.5f);
  EXPECT_EQ(read_float(".5"), 0.5f);
  EXPECT_EQ(read_float("5."), 5.0f);
  // A zero stays zero whatever its exponent.
  EXPECT_EQ(read_float("0e999999"), 0.0f);
  // Infinity can be read but NaN cannot, and a sign, a point or an exponent needs digits.
  for (const char* bad : {"nan", "NaN", "-nan", "", "+", "-", ".", "e5", "1e", "1e+", "++1", "1 2", " 1", "1,5"}) {
    EXPECT_FALSE(read_float(bad)) << bad;
  }
}
