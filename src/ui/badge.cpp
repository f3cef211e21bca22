/*
 * Measures and paints the version label, taking the box from badge_rect() in both cases, so a
 * caller that repaints that rect covers all of the fill.
 */
#include "ui/badge.h"

#include <cstddef>

#include "base/utf8.h"
#include "ui/pixel_font.h"

namespace quillframe {
namespace {

// Counts characters, not bytes: a two-byte UTF-8 letter counts once.
std::size_t scalar_count(std::string_view text) {
  std::size_t n = 0;
  for_each_char(text, [&](char32_t) { ++n; });
  return n;
}

}  // namespace

Rect badge_rect(Size faceplate, std::string_view text) {
  const std::size_t n = scalar_count(text);
  // Four cells per character, less the gap after the last: 4 characters give 15 cells, 22.5
  // pixels. Zero is handled apart because the formula would give a negative width.
  const float text_width = n == 0 ? 0.0f : (4.0f * static_cast<float>(n) - 1.0f) * BADGE.cell;
  return {BADGE.left, faceplate.height - BADGE.bottom - BADGE.height, 2 * BADGE.margin + text_width, BADGE.height};
}

void draw_badge(Pixmap& target, const Transform& transform, Size faceplate, std::string_view text) {
  const Rect box = badge_rect(faceplate, text);
  cairo_t* cr = cairo_create(target.surface());
  cairo_set_matrix(cr, &transform);
  cairo_set_source_rgba(cr, BADGE.fill.r, BADGE.fill.g, BADGE.fill.b, BADGE.fill.a);
  cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  cairo_fill(cr);
  cairo_destroy(cr);
  text::draw(target, text, BADGE.ink, transform, {box.x + BADGE.margin, box.y + BADGE.margin}, BADGE.cell);
}

}  // namespace quillframe
