#pragma once
// Plain decimal text: unsigned numbers written as digits only (an optional leading "+"), floats
// written shortest and read in the usual decimal syntax, and ASCII letter case.

#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace quillframe {

// Digits only, after one optional "+", fitting the type; nothing otherwise (no sign, no
// spaces, no overflow).
template <std::unsigned_integral U>
std::optional<U> parse_unsigned(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  U value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The shortest fixed-point decimal that reads back to exactly this float ("0", "0.5", "70.71068"):
// no exponent, as preset text writes its numbers.
std::string float_text(float value);

// A 32-bit float in the usual decimal syntax: an optional sign, digits with an optional point,
// an optional exponent; also "inf" and "infinity" in any letter case. A number too large for a
// float reads as an infinity of its sign, one too small as zero. Not-a-number (the word "nan")
// and anything else give nothing.
std::optional<float> read_float(std::string_view text);

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII letters lower-cased, every other byte kept.
inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

constexpr bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

}  // namespace quillframe
