#pragma once
// Walks UTF-8 text one Unicode scalar value at a time.

#include <cstddef>
#include <string_view>

namespace quillframe {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// The scalar value starting at byte `at`, advancing `at` past it. A byte that does not start a
// well-formed sequence (overlong forms and surrogates included) gives U+FFFD and advances one.
// `at` must be below text.size().
char32_t next_char(std::string_view text, std::size_t& at);

// Calls f(c) for each scalar value of the text, in order.
template <class F>
void for_each_char(std::string_view text, F&& f) {
  for (std::size_t at = 0; at < text.size();) f(next_char(text, at));
}

}  // namespace quillframe
