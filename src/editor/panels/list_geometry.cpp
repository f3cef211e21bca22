/*
 * Works out a list's layout once, in of, and answers questions about rows, hits and scrolling from
 * the stored fields. Row positions are content top plus 18 per row less the scroll, and row_at
 * inverts that. The scrolling functions change nothing here: they return a new scroll, which the
 * caller stores and builds the next geometry from.
 */
#include "editor/panels/list_geometry.h"

#include <cmath>

#include "base/numeric.h"

namespace quillframe {
namespace {

constexpr float SIDE = 1;          // content inset at the left and right
constexpr float TOP = 3;           // content inset at the top and bottom
constexpr float BAR_FROM_RIGHT = 8;
constexpr float TRACK_INSET = 2;   // the track is this much shorter at each end
constexpr float ZONE_LEFT = 1;     // the bar's zone starts this much left of the bar
constexpr float ZONE_WIDTH = 9;
constexpr float BAR_ROOM = 8;      // rows give up this much width to the bar
constexpr float TEXT_INSET = 8;
constexpr float ICON_TEXT_INSET = 32;
constexpr float ICON_INSET = 8;
constexpr float ICON_TOP = 3;
constexpr float ICON_WIDTH = 18;
constexpr float ICON_HEIGHT = 12;
// Lower bound for both terms of drag_ratio, which keeps its divisor above zero when the thumb
// fills the track.
constexpr float MIN_DRAG_TERM = 1.0f / 128;

}  // namespace

ListGeometry ListGeometry::of(const Rect& rect, std::size_t rows, float scroll) {
  ListGeometry g;
  g.content = {rect.x + SIDE, rect.y + TOP, rect.width - 2 * SIDE, rect.height - 2 * TOP};
  g.rows = rows;
  g.total = ROW * static_cast<float>(rows);
  const float vh = g.content.height;
  // Must be set before clamp_scroll and has_bar below, which read it. It is negative when the rows
  // need less than the height.
  g.overflow = g.total - vh;
  g.scroll = g.clamp_scroll(scroll);
  const float bx = rect.x + rect.width - BAR_FROM_RIGHT;
  g.track = {bx, g.content.y + TRACK_INSET, BAR_WIDTH, vh - 2 * TRACK_INSET};
  g.zone = {bx - ZONE_LEFT, g.content.y, ZONE_WIDTH, vh};
  if (g.has_bar()) {
    // The thumb takes the share of the track that shows of the rows. With a content height of 100
    // and a track of 96, 10 rows give 9600 / 180, about 53.3; 100 rows would give 5.3 and are
    // raised to 16.
    g.thumb_length = nan_min(nan_max(vh * g.track.height / g.total, MIN_THUMB), g.track.height);
    // For those 10 rows at scroll 40 of 80, with the content at y 0, the top is 2 + 42.7 / 2,
    // rounded to 23, and the bottom 76.
    g.thumb_top = round_half_away(g.track.y + (g.track.height - g.thumb_length) * g.scroll / g.overflow);
    g.thumb_bottom = round_half_away(g.thumb_length + g.thumb_top);
  }
  return g;
}

float ListGeometry::max_scroll() const { return nan_max(overflow, 0.0f); }

float ListGeometry::clamp_scroll(float value) const { return nan_clamp(value, 0.0f, max_scroll()); }

float ListGeometry::row_width() const { return has_bar() ? content.width - BAR_ROOM : content.width; }

float ListGeometry::row_top(std::size_t row) const {
  return content.y + ROW * static_cast<float>(row) - scroll;
}

Rect ListGeometry::row_rect(std::size_t row) const {
  const float top = row_top(row);
  const float clipped_top = nan_max(top, content.y);
  const float clipped_bottom = nan_min(top + ROW, content.y + content.height);
  // A row out of view would have a negative height, so it is raised to 0.
  return {content.x, clipped_top, row_width(), nan_max(clipped_bottom - clipped_top, 0.0f)};
}

std::size_t ListGeometry::first_visible() const { return saturate_cast<std::size_t>(std::floor(scroll / ROW)); }

float ListGeometry::text_x(bool icons) const { return content.x + (icons ? ICON_TEXT_INSET : TEXT_INSET); }

std::optional<Rect> ListGeometry::icon_box(std::size_t row) const {
  const Rect box{content.x + ICON_INSET, row_top(row) + ICON_TOP, ICON_WIDTH, ICON_HEIGHT};
  if (box.y < content.y || box.y + box.height > content.y + content.height) return std::nullopt;
  return box;
}

std::optional<std::size_t> ListGeometry::row_at(Point p) const {
  if (!content.contains(p) || in_zone(p)) return std::nullopt;
  // At 10 below the content top with a scroll of 40, 50 / 18 floors to row 2.
  const float row = std::floor((p.y - content.y + scroll) / ROW);
  // Written as a negation so that NaN is refused too, before the cast to an index.
  if (!(row >= 0) || row >= static_cast<float>(rows)) return std::nullopt;
  return saturate_cast<std::size_t>(row);
}

bool ListGeometry::on_thumb(Point p) const {
  return has_bar() && track.x <= p.x && p.x < track.x + track.width && thumb_top <= p.y && p.y < thumb_bottom;
}

bool ListGeometry::in_zone(Point p) const { return has_bar() && zone.contains(p); }

std::size_t ListGeometry::page_rows() const {
  const auto whole = saturate_cast<std::size_t>(std::floor(content.height / ROW));
  return whole > 0 ? whole : 1;
}

float ListGeometry::paged(bool up) const {
  // One row less than the height, so a row of the old view stays in sight: 82 for a height of 100.
  const float page = content.height - ROW;
  return clamp_scroll(up ? scroll - page : scroll + page);
}

// With a height of 100, row 7 ends at 144, so scroll 0 becomes 44; from scroll 40, row 1 gives 18.
// A row wholly in view leaves the scroll alone.
float ListGeometry::scrolled_to(std::size_t row) const {
  const float top = ROW * static_cast<float>(row);
  float s = scroll;
  if (top < s) s = nan_min(top, max_scroll());
  if (top + ROW > s + content.height) s = clamp_scroll(top + ROW - content.height);
  return s;
}

float ListGeometry::drag_ratio() const {
  // An overflow of 80 over 42.7 of free track gives about 1.9 of scroll per pixel.
  return nan_max(overflow, MIN_DRAG_TERM) / nan_max(track.height - thumb_length, MIN_DRAG_TERM);
}

}  // namespace quillframe
