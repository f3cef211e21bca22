#pragma once
// The small drawing functions panels share, in the current theme's colours: the close cross,
// outlines inside a rect, rounded fills, centring a box over its owner, the three-dot mark,
// one-line labels and buttons.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/colour.h"
#include "ui/geom.h"
#include "ui/lettering.h"
#include "ui/path.h"
#include "ui/pixmap.h"
#include "ui/transform.h"

namespace quillframe {

namespace theme {

// Half the length of each stroke of the close cross in a rect: a fifth of the shorter side,
// at least 2.5.
float close_arm(const Rect& rect);
// The two strokes of the cross, centred in the rect.
Path close_cross(const Rect& rect);
// A close button: a hover fill when hot, and the cross in the text colour when hot, else muted.
void draw_close(Pixmap& target, const Rect& rect, bool hot, const Transform& transform);

}  // namespace theme

namespace dialog {

// Text size of labels and button captions.
constexpr float LABEL_SIZE = 11;

// Strokes a rounded outline of width `width` that lies wholly inside the rect.
void outline_in(Pixmap& target, const Rect& rect, Colour colour, const Transform& transform, float width);
// Fills the rect with corners of radius 3.
void fill_rounded(Pixmap& target, const Rect& rect, Colour colour, const Transform& transform);
// A box of `size` centred over the owner, kept 2 pixels inside `bounds` (from the origin) and
// placed on whole pixels.
Rect centred_over(const Rect& owner, Size size, Size bounds);
// The rect shrunk by 3 on every side when both sides exceed 6: what a panel's rounded box
// covers with opaque pixels, its corners left out.
std::optional<Rect> inside_corners(const Rect& rect);
// Three small discs side by side around the centre: a mark meaning more.
void dots(Pixmap& target, Colour colour, const Transform& transform, Point centre);
// The baseline that centres a line of text of `size` vertically in the rect.
float centred_baseline(const Lettering& lettering, const Rect& rect, float size);
// Draws the text at the label size from x, centred vertically in the rect and clipped to it;
// gives the pen x after the text.
float label(const Lettering& lettering, Pixmap& target, std::string_view text, const Rect& rect, float x,
            Colour colour, const Transform& transform);
// The height of one line of wrapped label text.
constexpr float LINE_H = 14;
// The text at the label size on lines no wider than `width`, broken at spaces (a word wider than
// a line at a character boundary). Past `max_lines` the last line ends in "…".
std::vector<std::string> wrap(const Lettering& lettering, std::string_view text, float width, std::size_t max_lines);
// The text whole when it fits `width` at the label size, else cut at a character boundary and
// ended with "…".
std::string fit(const Lettering& lettering, std::string_view text, float width);
// Draws wrapped lines from the top of the rect down, LINE_H apart, each clipped to the rect.
void lines(const Lettering& lettering, Pixmap& target, const std::vector<std::string>& lines, const Rect& rect,
           Colour colour, const Transform& transform);
// A button: the accent fill when it is the default, the hover fill when hot, a one-pixel
// outline and the caption centred.
void button(const Lettering& lettering, Pixmap& target, std::string_view caption, const Rect& rect, bool hot,
            bool is_default, const Transform& transform);

}  // namespace dialog
}  // namespace quillframe
