#pragma once
// UTF-8 helpers: validation, lenient decoding, walking by scalar values, cutting at character
// boundaries, Unicode white space.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillframe {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

bool is_valid_utf8(std::string_view bytes);

// Every maximal ill-formed subpart (the longest run of bytes that begins some well-formed
// sequence, else a single byte) becomes one U+FFFD, so a cut-short character is one mark.
std::string utf8_lenient(std::string_view bytes);

// The scalar value starting at byte `at`, advancing `at` past it. A byte that does not start a
// well-formed sequence (overlong forms and surrogates included) gives U+FFFD and advances one,
// so a text drawn character by character shows one mark per stray byte.
// `at` must be below text.size().
char32_t next_char(std::string_view text, std::size_t& at);

// Calls f(c) for each scalar value of the text, in order.
template <class F>
void for_each_char(std::string_view text, F&& f) {
  for (std::size_t at = 0; at < text.size();) f(next_char(text, at));
}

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
