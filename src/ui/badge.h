#pragma once
// The build badge: a short label in the pixel font on a dark box in the faceplate's bottom-left
// corner.

#include <string_view>

#include "ui/colour.h"
#include "ui/geom.h"
#include "ui/pixmap.h"
#include "ui/transform.h"

namespace quillframe {

struct BadgeStyle {
  float left = 4;        // from the faceplate's left edge
  float bottom = 4;      // from the faceplate's bottom edge
  float height = 13.5f;
  float margin = 3;      // around the text
  float cell = 1.5f;     // logical pixels per font pixel
  Colour fill = Colour::from_bytes(0, 0, 0, 200);
  Colour ink = Colour::from_bytes(230, 230, 230, 255);
};

inline constexpr BadgeStyle BADGE{};

// The badge's logical rect on a faceplate of this size: 6 + (4n - 1) x 1.5 wide for n
// characters (Unicode scalar values), 6 for an empty text.
Rect badge_rect(Size faceplate, std::string_view text);

// Fills the badge rect and draws the text inside its margin.
void draw_badge(Pixmap& target, const Transform& transform, Size faceplate, std::string_view text);

}  // namespace quillframe
