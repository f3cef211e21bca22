/*
 * Opens a short-lived X connection, reads the resource text on the root window, and turns its DPI
 * entry into a scale. A step that fails gives an empty text or no value, so desktop_scale needs a
 * single fallback at its end. The parser works on plain text and needs no display.
 */
#include "host/desktop_scale.h"

#include <xcb/xcb.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/numeric.h"

namespace quillframe {
namespace {

constexpr double BASE_DPI = 96;
constexpr std::string_view DPI_KEY = "Xft.dpi";
constexpr std::uint32_t MAX_RESOURCE_WORDS = 1 << 16;  // 256 KiB of resources is plenty

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::string root_resources(xcb_connection_t* xcb) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data;
  if (!screen) return {};
  // The length counts 32-bit words, not bytes; a longer property is cut off there.
  auto cookie = xcb_get_property(xcb, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0,
                                 MAX_RESOURCE_WORDS);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(xcb, cookie, nullptr);
  if (!reply) return {};
  std::string text;
  if (reply->format == 8) {
    text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  }
  std::free(reply);
  return text;
}

}  // namespace

bool acceptable_scale(double scale) { return std::isfinite(scale) && scale >= MIN_SCALE && scale <= MAX_SCALE; }

// The first line whose whole key matches decides: an unusable value there ends the search instead
// of trying later lines.
std::optional<double> scale_from_resources(std::string_view resources) {
  while (!resources.empty()) {
    const std::size_t end = resources.find('\n');
    std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || trim(line.substr(0, colon)) != DPI_KEY) continue;
    const std::string_view value = trim(line.substr(colon + 1));
    double dpi = 0;
    const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
    if (error != std::errc{} || rest != value.data() + value.size()) return std::nullopt;
    // 110 DPI is 4.58 quarters, rounded to 5, so 1.25. Rounding comes before the range check: 390
    // DPI becomes 4.0 and passes, 400 becomes 4.25 and is refused.
    const double scale = round_half_away(dpi / BASE_DPI * 4) / 4;
    if (!acceptable_scale(scale)) return std::nullopt;
    return scale;
  }
  return std::nullopt;
}

double desktop_scale() {
  xcb_connection_t* xcb = xcb_connect(nullptr, nullptr);
  std::optional<double> scale;
  if (xcb && !xcb_connection_has_error(xcb)) scale = scale_from_resources(root_resources(xcb));
  // A connection that failed still has to be released, so this doesn't depend on the error check.
  if (xcb) xcb_disconnect(xcb);
  return scale.value_or(1.0);
}

}  // namespace quillframe
