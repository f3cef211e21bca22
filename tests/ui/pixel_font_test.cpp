// The badge's 3 x 5 pixel font: glyph shapes, letter case, cells and size.
#include "ui/pixel_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillframe;

namespace {

const Colour BADGE_TEXT = Colour::from_bytes(230, 230, 230);

// Draws at one pixel per font pixel and reads the rows back as strings of '#' and '.'.
std::vector<std::string> rendered(std::string_view text, int columns) {
  Pixmap target = std::move(Pixmap::create(columns, 5).value());
  text::draw(target, text, BADGE_TEXT, uniform_transform(1), {0, 0}, 1);
  std::vector<std::string> rows(5, std::string(static_cast<std::size_t>(columns), '.'));
  PixelAccess pixels(target);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < columns; ++x) {
      const Pixel p = pixels.get(x, y);
      if (p.a == 0) continue;
      EXPECT_EQ(p, (Pixel{230, 230, 230, 255}));
      rows[y][x] = '#';
    }
  }
  return rows;
}

TEST(PixelFont, DrawsTheGlyphShapes) {
  EXPECT_EQ(rendered("0", 3), (std::vector<std::string>{"###", "#.#", "#.#", "#.#", "###"}));
  EXPECT_EQ(rendered("1", 3), (std::vector<std::string>{".#.", "##.", ".#.", ".#.", "###"}));
  EXPECT_EQ(rendered("+", 3), (std::vector<std::string>{"...", ".#.", "###", ".#.", "..."}));
  EXPECT_EQ(rendered("q", 3), (std::vector<std::string>{".#.", "#.#", "#.#", "##.", ".##"}));
  EXPECT_EQ(rendered("/", 3), (std::vector<std::string>{"..#", "..#", ".#.", "#..", "#.."}));
}

TEST(PixelFont, CellsAreFourPixelsApartAndUnknownCharactersKeepTheirCell) {
  EXPECT_EQ(rendered("a.", 7), (std::vector<std::string>{".#.....", "#.#....", "###....", "#.#....", "#.#..#."}));
  EXPECT_EQ(rendered("#1", 7), (std::vector<std::string>{".....#.", "....##.", ".....#.", ".....#.", "....###"}));
  // One cell per character, however many bytes it takes.
  EXPECT_EQ(rendered("\xC3\xA9-", 7), rendered("#-", 7));
}

TEST(PixelFont, UpperCaseDrawsTheLowerCaseGlyphs) {
  EXPECT_EQ(rendered("VERSION", 27), rendered("version", 27));
  EXPECT_EQ(pixel_glyph(U'Q'), pixel_glyph(U'q'));
  EXPECT_EQ(pixel_glyph(U'#'), std::nullopt);
  EXPECT_EQ(pixel_glyph(U'\u00E9'), std::nullopt);
}

TEST(PixelFont, TwoLettersAtCellOneAndAHalfCoverTenAndAHalfBySevenAndAHalf) {
  // Through a scale-2 transform each font pixel is a 3 x 3 square: 21 x 15 pixels, no blending.
  Pixmap target = std::move(Pixmap::create(40, 30).value());
  text::draw(target, "MW", BADGE_TEXT, uniform_transform(2), {2, 3}, 1.5f);
  int left = 40, right = -1, top = 30, bottom = -1;
  PixelAccess pixels(target);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const Pixel p = pixels.get(x, y);
      if (p.a == 0) continue;
      EXPECT_EQ(p, (Pixel{230, 230, 230, 255}));
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  EXPECT_EQ(left, 4);
  EXPECT_EQ(top, 6);
  EXPECT_EQ(right - left + 1, 21);
  EXPECT_EQ(bottom - top + 1, 15);
}

}  // namespace
