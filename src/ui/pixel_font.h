#pragma once
// The build badge's pixel font: 3 x 5 cells, one byte per row from the top, bit 4 the left
// column, 2 the middle, 1 the right. Upper-case letters draw as lower-case; characters without
// a glyph draw nothing but keep their cell.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/colour.h"
#include "ui/geom.h"
#include "ui/pixmap.h"
#include "ui/transform.h"

namespace quillframe {

using PixelGlyph = std::array<std::uint8_t, 5>;

struct PixelFontEntry {
  char c;
  PixelGlyph rows;
};

inline constexpr std::array<PixelFontEntry, 41> PIXEL_FONT{{
    {'+', {0, 2, 7, 2, 0}}, {'-', {0, 0, 7, 0, 0}}, {'.', {0, 0, 0, 0, 2}}, {'/', {1, 1, 2, 4, 4}},
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {':', {0, 2, 0, 2, 0}}, {'a', {2, 5, 7, 5, 5}},
    {'b', {6, 5, 6, 5, 6}}, {'c', {3, 4, 4, 4, 3}}, {'d', {6, 5, 5, 5, 6}}, {'e', {7, 4, 6, 4, 7}},
    {'f', {7, 4, 6, 4, 4}}, {'g', {3, 4, 5, 5, 3}}, {'h', {5, 5, 7, 5, 5}}, {'i', {7, 2, 2, 2, 7}},
    {'j', {1, 1, 1, 5, 2}}, {'k', {5, 5, 6, 5, 5}}, {'l', {4, 4, 4, 4, 7}}, {'m', {5, 7, 7, 5, 5}},
    {'n', {6, 5, 5, 5, 5}}, {'o', {2, 5, 5, 5, 2}}, {'p', {6, 5, 6, 4, 4}}, {'q', {2, 5, 5, 6, 3}},
    {'r', {6, 5, 6, 5, 5}}, {'s', {3, 4, 2, 1, 6}}, {'t', {7, 2, 2, 2, 2}}, {'u', {5, 5, 5, 5, 7}},
    {'v', {5, 5, 5, 5, 2}}, {'w', {5, 5, 7, 7, 5}}, {'x', {5, 5, 2, 5, 5}}, {'y', {5, 5, 2, 2, 2}},
    {'z', {7, 1, 2, 4, 7}},
}};

// The rows of a character's glyph; nothing for a character the font lacks.
constexpr std::optional<PixelGlyph> pixel_glyph(char32_t c) {
  if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
  for (const PixelFontEntry& entry : PIXEL_FONT) {
    if (static_cast<char32_t>(entry.c) == c) return entry.rows;
  }
  return std::nullopt;
}

namespace text {

// Draws the text in the pixel font with its top-left corner at `top_left` (logical), each font
// pixel a square of `cell` logical pixels filled without anti-aliasing; the k-th character's
// cell starts 4 x k x cell to the right. A text of n characters covers (4n - 1) x cell by 5 x cell.
void draw(Pixmap& target, std::string_view text, Colour colour, const Transform& transform, Point top_left,
          float cell);

}  // namespace text
}  // namespace quillframe
