#pragma once
// Where everything of the preset browser lies in its rect: the search field and the close
// button on the top row, the places column on the left and the presets list beside it, each
// row's menu dots, the footer's buttons and status line, and the marks of a dragged preset.

#include <span>
#include <vector>

#include "ui/geom.h"

namespace quillframe {

struct BrowserGeometry {
  static constexpr Size MOST{520, 320};  // the browser's size on a faceplate with room for it
  static constexpr float MARGIN = 16;    // faceplate room kept around a smaller browser
  static constexpr float ROW = 18;       // a row of either list
  static constexpr float HEADER = 26;    // the search row
  static constexpr float FOOTER = 28;    // the buttons' row

  // The top row: the search field from the top left corner, the close button in the top right.
  static constexpr float EDGE = 5;
  static constexpr float SEARCH_H = 18;
  static constexpr float SEARCH_ROOM = 36;  // left of the right edge for the close button
  static constexpr float CLOSE = 26;
  static constexpr float CLOSE_INSET = 1;
  static constexpr float CROSS_INSET = 4;  // the cross inside the close button
  // The lists: their boxes start below the search row (their rows 3 lower), the places box a
  // pixel left of the search field, the presets box 3 to its right and 3 from the right edge.
  static constexpr float LIST_TOP = 27;
  static constexpr float LIST_FRAME = 2;
  static constexpr float PLACES_X = EDGE - 1;
  static constexpr float LIST_GAP = 3;
  static constexpr float LIST_RIGHT = 3;
  // A row's menu dots: a 22-wide button 8 before the row's right edge.
  static constexpr float DOTS_W = 22;
  static constexpr float DOTS_END = 8;
  // The footer: buttons right-aligned 1 from the right edge, 25 above the bottom, shrunk
  // together when they don't fit; the status line left of them.
  static constexpr float BUTTON_H = 20;
  static constexpr float BUTTON_TOP = 25;
  static constexpr float BUTTON_PAD = 16;  // a button's width beyond its label's
  static constexpr float BUTTON_GAP = 4;
  static constexpr float FOOTER_ROOM = 6;  // of the width that the buttons may not use
  static constexpr float STATUS_X = 8;
  static constexpr float STATUS_GAP = 6;   // between the status line and the first button
  // The ghost of a dragged preset: beside the pointer, inside the browser.
  static constexpr float GHOST_H = 18;
  static constexpr float GHOST_PAD = 12;   // its width beyond the name's
  static constexpr Offset GHOST_OFFSET{10, -9};
  static constexpr float DROP_MARK_TRIM = 2;  // the target's outline is this much narrower than the column

  Rect rect;

  // The smaller of MOST and the faceplate less MARGIN each way, in the faceplate's middle, on
  // whole pixels.
  static BrowserGeometry centred_on(Size faceplate);

  Rect search() const;
  Rect close() const;
  Rect cross() const;
  // The places column is 36 % of the width, held to 100 .. 170.
  float places_width() const;
  Rect places() const;
  Rect presets() const;
  static Rect dots(const Rect& row);

  // The footer's buttons for labels of these widths, left to right.
  std::vector<Rect> footer(std::span<const float> label_widths) const;
  // The status line, left of the first button (or of the right edge without buttons).
  Rect status(std::span<const Rect> buttons) const;

  // The outline of the places row a dragged preset would land on, at that row's top.
  Rect drop_mark(float row_top) const;
  // The ghost of a name this wide, near the pointer.
  Rect ghost(Point pointer, float name_width) const;
};

}  // namespace quillframe
