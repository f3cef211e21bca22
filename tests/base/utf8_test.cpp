#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace quillframe;

TEST(Utf8, ValidationRejectsOverlongsSurrogatesAndTruncation) {
  EXPECT_TRUE(is_valid_utf8("plain"));
  EXPECT_TRUE(is_valid_utf8("\xE2\x80\x9C" "quoted" "\xE2\x80\x9D"));
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong '/'
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xE2\x80"));          // cut short
  EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // past U+10FFFF
}

// One U+FFFD for each maximal ill-formed subpart: the examples the Unicode Standard gives for
// this practice in its chapter on conformance, and a few more.
TEST(Utf8, LenientDecodingReplacesEachMaximalIllFormedSubpart) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"mixed", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       "a" + r + r + r + "b" + r + "c" + r + r + "d"},
      {"non-shortest forms", "\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41", r + r + r + r + r + r + r + r + "A"},
      {"surrogates", "\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41", r + r + r + r + r + r + r + r + "A"},
      {"past U+10FFFF and stray bytes", "\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42",
       r + r + r + r + r + "A" + r + r + "B"},
      {"truncated", "\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41", r + r + r + r + "A"},
      {"cut short at the end", "Grit \xE2\x9C", "Grit " + r},
      {"a lone lead at the end", "x\xF0", "x" + r},
      {"well formed stays", "\xC2\xA0\xE2\x9C\x93\xF0\x9F\x8E\x9B\xF4\x8F\xBF\xBF",
       "\xC2\xA0\xE2\x9C\x93\xF0\x9F\x8E\x9B\xF4\x8F\xBF\xBF"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_lenient(c.bytes), c.expected) << c.name;
    EXPECT_TRUE(is_valid_utf8(utf8_lenient(c.bytes))) << c.name;
  }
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

// Walking by scalar values: ill-formed bytes become U+FFFD one byte at a time.
TEST(Utf8Chars, DecodesScalarValuesAndReplacesIllFormedBytes) {
  const auto chars = [](std::string_view text) {
    std::u32string out;
    for_each_char(text, [&](char32_t c) { out.push_back(c); });
    return out;
  };
  const std::vector<std::pair<std::string, std::u32string>> cases{
      {"", U""},
      {"Ab", U"Ab"},
      {"\xC3\xA9", U"\u00E9"},
      {"\xE2\x80\x9C" "x", U"\u201Cx"},
      {"\xF0\x9F\x8E\x9B", U"\U0001F39B"},
      {"\xC0\x80", U"\uFFFD\uFFFD"},          // overlong
      {"\xE2\x82", U"\uFFFD\uFFFD"},          // cut short
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"a\x80" "b", U"a\uFFFDb"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(chars(text), expected) << text;
}
