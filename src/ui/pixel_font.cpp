/*
 * Collects one square per set glyph bit into a single Cairo path, then fills the whole text at
 * once through a temporary context on the target's surface.
 */
#include "ui/pixel_font.h"

#include "base/utf8.h"

namespace quillframe::text {

void draw(Pixmap& target, std::string_view text, Colour colour, const Transform& transform, Point top_left,
          float cell) {
  cairo_t* cr = cairo_create(target.surface());
  cairo_set_matrix(cr, &transform);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
  std::size_t k = 0;
  for_each_char(text, [&](char32_t c) {
    const float left = top_left.x + 4.0f * static_cast<float>(k++) * cell;
    const std::optional<PixelGlyph> glyph = pixel_glyph(c);
    if (!glyph) return;
    for (int row = 0; row < 5; ++row) {
      for (int column = 0; column < 3; ++column) {
        // Column 0 tests bit 2, so a row of 6 (binary 110) fills the left and middle squares and
        // leaves the right one blank.
        if (((*glyph)[row] >> (2 - column) & 1) == 0) continue;
        cairo_rectangle(cr, left + static_cast<float>(column) * cell, top_left.y + static_cast<float>(row) * cell,
                        cell, cell);
      }
    }
  });
  cairo_fill(cr);
  cairo_destroy(cr);
}

}  // namespace quillframe::text
