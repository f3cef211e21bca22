/*
 * Compares preset names with a typed text by lowering the letters of both; matches_search lowers
 * only the name, so its key must come from search_key.
 */
#include "editor/panels/browser_search.h"

#include "base/utf8.h"

namespace quillframe {
namespace {

std::string lower_case(std::string_view text) {
  std::u32string chars;
  for_each_char(text, [&](char32_t c) {
    // Capitals lie 32 below their small letters: 0xC9 (É) becomes 0xE9 (é). 0xD7 is the
    // multiplication sign, not a letter.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 32;
    chars += c;
  });
  std::string out;
  for (const char32_t c : chars) append_utf8(out, c);
  return out;
}

}  // namespace

std::string search_key(std::string_view typed) { return lower_case(trim_unicode_space(typed)); }

bool matches_search(std::string_view key, std::string_view name) {
  return lower_case(name).find(key) != std::string::npos;
}

}  // namespace quillframe
