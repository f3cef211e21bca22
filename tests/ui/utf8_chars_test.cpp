// Walking UTF-8 by scalar values; ill-formed bytes become U+FFFD one byte at a time.
#include "ui/utf8_chars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillframe;

namespace {

std::u32string chars(std::string_view text) {
  std::u32string out;
  for_each_char(text, [&](char32_t c) { out.push_back(c); });
  return out;
}

TEST(Utf8Chars, DecodesScalarValuesAndReplacesIllFormedBytes) {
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

}  // namespace
