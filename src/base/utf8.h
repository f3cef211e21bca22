#pragma once
// UTF-8 helpers: validation, lenient decoding, cutting at character boundaries, Unicode white space.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillframe {

bool is_valid_utf8(std::string_view bytes);

// Every maximal ill-formed subpart (the longest run of bytes that begins some well-formed
// sequence, else a single byte) becomes one U+FFFD, so a cut-short character is one mark.
std::string utf8_lenient(std::string_view bytes);

// The longest prefix of at most max_bytes bytes that ends on a character start: step back from
// max_bytes over continuation bytes (0x80..0xBF); if no start is found, the prefix is empty.
std::string_view utf8_cut(std::string_view text, std::size_t max_bytes);

// The text without one leading byte-order mark (EF BB BF), as some editors save UTF-8.
constexpr std::string_view without_byte_order_mark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

// Appends the UTF-8 form of a scalar value; a surrogate or a value past U+10FFFF appends U+FFFD.
void append_utf8(std::string& out, char32_t c);

// The Unicode White_Space property.
bool is_unicode_space(char32_t code_point);

// Trims characters with the White_Space property from the ends; bytes that are not valid
// UTF-8 are never trimmed.
std::string_view trim_unicode_space(std::string_view text);
std::string_view trim_unicode_space_start(std::string_view text);

}  // namespace quillframe
