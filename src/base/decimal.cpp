#include "base/decimal.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

namespace quillframe {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The decimal syntax, checked before conversion so that nothing else (hex, "nan") slips through.
// Gives the power of ten of the leading non-zero digit plus the exponent, saturated, for telling
// an overflow from an underflow; nothing for text that is not a number.
std::optional<std::int64_t> decimal_order(std::string_view digits) {
  std::size_t at = 0;
  std::size_t integer_digits = 0;
  while (at < digits.size() && is_digit(digits[at])) ++at, ++integer_digits;
  std::size_t fraction_digits = 0;
  std::size_t point = digits.size();
  if (at < digits.size() && digits[at] == '.') {
    point = at++;
    while (at < digits.size() && is_digit(digits[at])) ++at, ++fraction_digits;
  }
  if (integer_digits + fraction_digits == 0) return std::nullopt;
  std::int64_t exponent = 0;
  if (at < digits.size() && (digits[at] == 'e' || digits[at] == 'E')) {
    ++at;
    bool negative = false;
    if (at < digits.size() && (digits[at] == '+' || digits[at] == '-')) negative = digits[at++] == '-';
    if (at == digits.size()) return std::nullopt;
    constexpr std::int64_t CAP = std::int64_t{1} << 40;
    while (at < digits.size() && is_digit(digits[at])) {
      if (exponent < CAP) exponent = exponent * 10 + (digits[at] - '0');
      ++at;
    }
    if (negative) exponent = -exponent;
  }
  if (at != digits.size()) return std::nullopt;

  // Where the first non-zero digit stands: 10^(n-1) for the n-th integer digit from the point,
  // 10^-k for the k-th fraction digit. All zeros: order 0 (zero never overflows).
  std::int64_t order = 0;
  std::size_t i = 0;
  for (; i < integer_digits; ++i) {
    if (digits[i] != '0') {
      order = static_cast<std::int64_t>(integer_digits - i) - 1;
      break;
    }
  }
  if (i == integer_digits) {
    for (std::size_t k = 0; k < fraction_digits; ++k) {
      if (digits[point + 1 + k] != '0') {
        order = -static_cast<std::int64_t>(k) - 1;
        break;
      }
    }
  }
  return order + exponent;
}

}  // namespace

std::string float_text(float value) {
  // Fixed notation of a float needs at most 39 integer digits or about 150 fraction digits.
  std::array<char, 256> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  return std::string(buffer.data(), end);
}

std::optional<float> read_float(std::string_view text) {
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (equal_ignoring_ascii_case(body, "inf") || equal_ignoring_ascii_case(body, "infinity")) {
    return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  const std::optional<std::int64_t> order = decimal_order(body);
  if (!order) return std::nullopt;
  float value = 0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    value = *order >= 0 ? std::numeric_limits<float>::infinity() : 0.0f;
  } else if (error != std::errc() || end != body.data() + body.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace quillframe
