#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillframe;

TEST(Utf8, ValidationRejectsOverlongsSurrogatesAndTruncation) {
  EXPECT_TRUE(is_valid_utf8("plain"));
  EXPECT_TRUE(is_valid_utf8("\xE2\x80\x9C" "quoted" "\xE2\x80\x9D"));
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong '/'
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xE2\x80"));          // cut short
  EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // past U+10FFFF
}

TEST(Utf8, LenientDecodingReplacesEachBadByte) {
  EXPECT_EQ(utf8_lenient("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(utf8_lenient("\xE2\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, CutStepsBackToACharacterStart) {
  std::string text(65534, 'a');
  text += "\xE2\x82\xAC";  // a 3-byte character straddling byte 65535
  EXPECT_EQ(utf8_cut(text, 65535).size(), 65534u);
  EXPECT_EQ(utf8_cut(std::string(70000, 'x'), 65535).size(), 65535u);
  EXPECT_EQ(utf8_cut("\x80\x80\x80", 2), "");
  EXPECT_EQ(utf8_cut("short", 10), "short");
}

TEST(Utf8, TrimsUnicodeWhiteSpaceNotJustAscii) {
  // U+3000 ideographic space and U+00A0 no-break space around the text.
  EXPECT_EQ(trim_unicode_space("\xE3\x80\x80 250 ms\xC2\xA0\t"), "250 ms");
  EXPECT_EQ(trim_unicode_space_start("\xE2\x80\x83x "), "x ");
  EXPECT_EQ(trim_unicode_space("\xFF "), "\xFF");
}
