#include "model/param.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "base/decimal.h"
#include "base/diagnostic.h"
#include "base/numeric.h"
#include "base/utf8.h"

namespace quillframe {
namespace {

void check_range(const ParamSpec& spec) {
  if (!spec.has_valid_range()) stop("ParamSpec: min exceeds max or a bound is NaN");
}

float round_if_discrete(const ParamSpec& spec, float value) {
  return spec.is_discrete() ? round_half_away(value) : value;
}

// Constants of the exponential skew: it starts at 0, passes the centre at half travel and
// reaches max at full travel.
struct Exponential {
  float k;
  float h;
};

Exponential exponential(float centre, float max) {
  return {centre / (max / centre - 2.0f), std::log(max / centre - 1.0f)};
}

bool skew_is_logarithmic(float min, float max, float centre) {
  return max > centre && min > 0 && min < centre;
}

bool symmetric_skew_applies(float max, float centre) {
  return centre < 0.5f * max && max > 0 && centre > 0;
}

float exponential_position(Exponential e, float magnitude) {
  return nan_clamp(std::log(magnitude / e.k + 1.0f) / (2.0f * e.h), 0.0f, 1.0f);
}

bool is_number_char(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// The longest run of digits and points from the start; the first character may be a sign. It
// holds no letters, so read_float sees neither an exponent nor the word "inf" in it.
std::string_view number_prefix(std::string_view text) {
  std::size_t end = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) end = 1;
  while (end < text.size() && is_number_char(text[end])) ++end;
  return text.substr(0, end);
}

bool starts_with_inf(std::string_view text) {
  return text.size() >= 3 && equal_ignoring_ascii_case(text.substr(0, 3), "inf");
}

// Fixed-point text with the given digits after the point. NaN, which only a faulty display
// map can produce here, is spelled "nan" without a sign.
std::string print_fixed(float value, int decimals) {
  if (std::isnan(value)) return "nan";
  // The largest float has 39 integer digits; a sign, a point and 255 decimals fit as well.
  char buffer[320];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (error != std::errc{}) return "nan";
  return std::string(buffer, end);
}

}  // namespace

float ParamSpec::clamp(float value) const {
  check_range(*this);
  return round_if_discrete(*this, nan_clamp(value, min, max));
}

float ParamSpec::normalize(float value) const {
  check_range(*this);
  const float a = min;
  const float b = max;
  if (!(b - a > 0)) return 0;
  const float v = clamp(value);
  const float c = taper.centre;
  switch (taper.kind) {
    case TaperKind::Linear:
    case TaperKind::Bipolar:
      break;
    case TaperKind::Skew:
      if (skew_is_logarithmic(a, b, c)) {
        if (v <= c) return 0.5f * std::log(v / a) / std::log(c / a);
        return 0.5f * std::log(v / c) / std::log(b / c) + 0.5f;
      }
      return exponential_position(exponential(c, b), v);
    case TaperKind::SymmetricSkew:
      if (symmetric_skew_applies(b, c)) {
        const float half = 0.5f * exponential_position(exponential(c, b), std::fabs(v));
        return v >= 0 ? 0.5f + half : 0.5f - half;
      }
      break;
  }
  return nan_clamp((v - a) / (b - a), 0.0f, 1.0f);
}

float ParamSpec::denormalize(float position) const {
  check_range(*this);
  const float a = min;
  const float b = max;
  const float c = taper.centre;
  const float x = nan_clamp(position, 0.0f, 1.0f);
  float value = a + (b - a) * x;
  switch (taper.kind) {
    case TaperKind::Linear:
    case TaperKind::Bipolar:
      break;
    case TaperKind::Skew:
      if (skew_is_logarithmic(a, b, c)) {
        value = x <= 0.5f ? a * std::pow(c / a, 2.0f * x) : c * std::pow(b / c, 2.0f * x - 1.0f);
      } else {
        const Exponential e = exponential(c, b);
        value = e.k * (std::exp(2.0f * e.h * x) - 1.0f);
      }
      break;
    case TaperKind::SymmetricSkew:
      if (symmetric_skew_applies(b, c)) {
        const Exponential e = exponential(c, b);
        float magnitude = e.k * (std::exp(2.0f * e.h * std::fabs(2.0f * x - 1.0f)) - 1.0f);
        if (!(magnitude <= b)) magnitude = b;
        value = x < 0.5f ? -magnitude : magnitude;
      }
      break;
  }
  return clamp(value);
}

std::string ParamSpec::format(float value) const {
  check_range(*this);
  if (is_discrete()) {
    const auto index = saturate_cast<std::uint64_t>(clamp(value));
    if (index < labels.size()) return std::string(labels[index]);
  }
  float shown = value;
  if (has_display_map()) {
    shown = to_display(clamp(value));
  } else if (std::isnan(value)) {
    shown = clamp(value);  // NaN is shown as the value it would be stored as
  }
  std::string text = print_fixed(shown, decimals);
  if (!unit.empty()) text.append(" ").append(unit);
  return text;
}

std::optional<float> ParamSpec::parse(std::string_view text) const {
  check_range(*this);
  const std::string_view trimmed = trim_unicode_space(text);
  if (is_discrete()) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (equal_ignoring_ascii_case(trimmed, labels[i])) return static_cast<float>(i);
    }
  }

  const std::string_view start = trim_unicode_space_start(text);
  const std::string_view prefix = number_prefix(start);
  std::optional<float> value = read_float(prefix);
  if (!value || !std::isfinite(*value)) {
    if (!has_display_map()) return std::nullopt;
    const bool sign_only = prefix.empty() || prefix == "+" || prefix == "-";
    if (!sign_only || !starts_with_inf(start.substr(prefix.size()))) return std::nullopt;
    value = prefix == "-" ? -std::numeric_limits<float>::infinity()
                          : std::numeric_limits<float>::infinity();
  }

  float plain = *value;
  if (kind == ParamKind::Continuous && has_display_map()) plain = from_display(plain);
  if (!std::isfinite(plain)) return std::nullopt;
  return clamp(plain);
}

}  // namespace quillframe
