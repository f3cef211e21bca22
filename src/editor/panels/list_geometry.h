#pragma once
// ListGeometry: where everything of a list lies for its rect, its number of rows and its scroll:
// the content area, the rows, the scroll bar with its thumb and hit zone, and the scroll range.
// The list draws, hit-tests and scrolls through it alone.

#include <cstddef>
#include <optional>

#include "ui/geom.h"

namespace quillframe {

struct ListGeometry {
  static constexpr float ROW = 18;
  static constexpr float TEXT_SIZE = 11;
  static constexpr float BAR_WIDTH = 5;
  static constexpr float MIN_THUMB = 16;

  Rect content;            // where rows show: the rect less 1 at the sides and 3 at top and bottom
  std::size_t rows = 0;
  float scroll = 0;        // how far the rows are scrolled up
  float total = 0;         // the height of all rows
  float overflow = 0;      // how much of it does not fit; the bar exists only when positive
  Rect track;              // the scroll bar's track
  Rect zone;               // where presses go to the bar: a pixel more on the left, 9 wide
  float thumb_length = 0;
  float thumb_top = 0;     // whole pixels
  float thumb_bottom = 0;  // whole pixels

  static ListGeometry of(const Rect& rect, std::size_t rows, float scroll);

  bool has_bar() const { return overflow > 0; }
  // The largest scroll: the overflow, or 0 without a bar.
  float max_scroll() const;
  // A scroll held to 0 .. max_scroll; NaN gives 0.
  float clamp_scroll(float value) const;

  // Rows are as wide as the content, less the bar's room when there is a bar.
  float row_width() const;
  float row_top(std::size_t row) const;
  // The row's rect clipped to the content area's height (empty when it is out of view).
  Rect row_rect(std::size_t row) const;
  // The first row that shows at this scroll.
  std::size_t first_visible() const;
  // Where an item's text starts: further right when rows have icons.
  float text_x(bool icons) const;
  // The icon box of a row, when it lies wholly inside the content area's height.
  std::optional<Rect> icon_box(std::size_t row) const;

  // The row under a point: inside the content area, outside the bar's zone, and a row that exists.
  std::optional<std::size_t> row_at(Point p) const;
  // Whether a point lies on the thumb (only when there is a bar).
  bool on_thumb(Point p) const;
  // Whether a point lies in the bar's zone over the content height (only when there is a bar).
  bool in_zone(Point p) const;

  // Rows a page moves the active row by: whole rows that fit, at least one.
  std::size_t page_rows() const;
  // The scroll for paging the bar up or down.
  float paged(bool up) const;
  // The scroll that brings a row into view, changing the current one as little as possible.
  float scrolled_to(std::size_t row) const;
  // Scroll per pixel of thumb travel.
  float drag_ratio() const;
};

}  // namespace quillframe
