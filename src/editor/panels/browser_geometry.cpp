/*
 * Computes every rect of the preset browser from its outer rect alone, keeping no other state.
 * centred_on fixes that outer rect, and the remaining methods measure inward from its edges. The
 * status line also needs the footer's finished buttons, so footer has to be called before it.
 */
#include "editor/panels/browser_geometry.h"

#include <cmath>

#include "base/numeric.h"

namespace quillframe {

// A 400 by 300 faceplate gives a browser of 384 by 284 at (8, 8), and a large one gives the full
// 520 by 320. If either dimension is not a number, the size stays at the full one.
BrowserGeometry BrowserGeometry::centred_on(Size faceplate) {
  Size size = MOST;
  if (!std::isnan(faceplate.width) && !std::isnan(faceplate.height)) {
    size = {nan_min(MOST.width, faceplate.width - MARGIN), nan_min(MOST.height, faceplate.height - MARGIN)};
  }
  return {{round_half_away((faceplate.width - size.width) / 2), round_half_away((faceplate.height - size.height) / 2),
           size.width, size.height}};
}

Rect BrowserGeometry::search() const { return {rect.x + EDGE, rect.y + EDGE, rect.width - SEARCH_ROOM, SEARCH_H}; }

Rect BrowserGeometry::close() const {
  return {rect.x + rect.width - (CLOSE_INSET + CLOSE), rect.y + CLOSE_INSET, CLOSE, CLOSE};
}

Rect BrowserGeometry::cross() const {
  const Rect c = close();
  return {c.x + CROSS_INSET, c.y + CROSS_INSET, c.width - 2 * CROSS_INSET, c.height - 2 * CROSS_INSET};
}

// At the full width of 520 the share is 187.2 and is held to 170; at 384 it is 138.24 and is used
// as it is.
float BrowserGeometry::places_width() const { return nan_clamp(0.36f * rect.width, 100.0f, 170.0f); }

Rect BrowserGeometry::places() const {
  // In a browser 320 high the box is 264 high and ends at 291, one pixel above the footer band,
  // which starts at 292.
  return {rect.x + PLACES_X, rect.y + LIST_TOP, places_width(), rect.height - LIST_FRAME - HEADER - FOOTER};
}

Rect BrowserGeometry::presets() const {
  const float left = rect.x + places_width() + (PLACES_X + LIST_GAP);
  return {left, rect.y + LIST_TOP, rect.x + rect.width - LIST_RIGHT - left, rect.height - LIST_FRAME - HEADER - FOOTER};
}

Rect BrowserGeometry::dots(const Rect& row) {
  return {row.x + row.width - DOTS_END - DOTS_W, row.y, DOTS_W, row.height};
}

// Lays the buttons out from the right edge, scaling widths and gaps by one factor if they need
// more than the room. With room for 200 and a total of 250 the factor is 0.8: a label of 30 gives
// a button 46 wide, drawn at 36 after truncation, and the next one starts 40 further on.
std::vector<Rect> BrowserGeometry::footer(std::span<const float> label_widths) const {
  float total = 0;
  for (const float w : label_widths) total += w + BUTTON_PAD + BUTTON_GAP;
  const float room = rect.width - FOOTER_ROOM;
  // Without labels the total is 0 and the factor stays 1, so there is no division by zero in a
  // browser of ordinary width.
  const float k = total > room ? room / total : 1;
  float x = rect.x + rect.width - CLOSE_INSET - total * k;
  std::vector<Rect> buttons;
  for (const float label : label_widths) {
    const float w = label + BUTTON_PAD;
    buttons.push_back({round_half_away(x), rect.y + rect.height - BUTTON_TOP, std::trunc(w * k), BUTTON_H});
    x += (w + BUTTON_GAP) * k;
  }
  return buttons;
}

Rect BrowserGeometry::status(std::span<const Rect> buttons) const {
  const float right = buttons.empty() ? rect.x + rect.width - EDGE : buttons.front().x - STATUS_GAP;
  return {rect.x + STATUS_X, rect.y + rect.height - FOOTER, right - rect.x - STATUS_X, FOOTER};
}

Rect BrowserGeometry::drop_mark(float row_top) const {
  return {rect.x + EDGE, row_top, places_width() - DROP_MARK_TRIM, ROW};
}

Rect BrowserGeometry::ghost(Point pointer, float name_width) const {
  const float width = name_width + GHOST_PAD;
  const float x = nan_min(pointer.x + GHOST_OFFSET.dx, rect.x + rect.width - CLOSE_INSET - width);
  // In a browser too low for the ghost, the lower limit would end up above the upper one. Raising
  // it to the top inset keeps the clamp's range valid and puts the ghost at the top.
  const float bottom = nan_max(rect.y + rect.height - CLOSE_INSET - GHOST_H, rect.y + CLOSE_INSET);
  const float y = nan_clamp(pointer.y + GHOST_OFFSET.dy, rect.y + CLOSE_INSET, bottom);
  return {x, y, width, GHOST_H};
}

}  // namespace quillframe
