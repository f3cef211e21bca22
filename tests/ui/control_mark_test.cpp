// A control's mark: nothing without a note from the host, the mapping dot in the top right in
// its colour, each automation state its own small picture in the top left, all of it inside the
// control's corners.

#include "ui/control_mark.h"

#include <gtest/gtest.h>

#include <vector>

#include "pixmap_fixture.h"

namespace quillframe::test {
namespace {

constexpr Pixel GREY{40, 40, 40, 255};
constexpr Rect CONTROL{8, 8, 64, 64};

std::vector<Pixel> drawn(const ControlMark& mark, float scale = 1) {
  Pixmap pixmap = solid_pixmap(static_cast<int>(80 * scale), static_cast<int>(80 * scale), GREY);
  draw_control_mark(pixmap, CONTROL, uniform_transform(scale), mark);
  const PixelAccess pixels(pixmap);
  std::vector<Pixel> all;
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width(); ++x) all.push_back(pixels.get(x, y));
  }
  return all;
}

// Whether every changed pixel lies inside the control (its damage covers the mark) and within 12
// points of one of its top corners.
bool only_in_the_top_corners(const std::vector<Pixel>& pixels, float scale) {
  const int width = static_cast<int>(80 * scale);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] == GREY) continue;
    const float x = static_cast<float>(i % width) / scale;
    const float y = static_cast<float>(i / width) / scale;
    const bool top = y >= CONTROL.y && y < CONTROL.y + 12;
    const bool left = x >= CONTROL.x && x < CONTROL.x + 12;
    const bool right = x >= CONTROL.x + CONTROL.width - 12 && x < CONTROL.x + CONTROL.width;
    if (!top || !(left || right)) return false;
  }
  return true;
}

TEST(ControlMark, NothingFromTheHostDrawsNothing) {
  EXPECT_EQ(drawn(ControlMark{}), std::vector<Pixel>(80 * 80, GREY));
}

TEST(ControlMark, TheMappingDotTakesTheHostsColourInTheTopRight) {
  const Colour green = Colour::from_bytes(20, 230, 40);
  for (const float scale : {1.0f, 2.0f}) {
    Pixmap pixmap = solid_pixmap(static_cast<int>(80 * scale), static_cast<int>(80 * scale), GREY);
    draw_control_mark(pixmap, CONTROL, uniform_transform(scale), ControlMark{.mapping = green});
    const Point centre = mapping_mark_centre(CONTROL);
    const Pixel p = pixel_at(pixmap, static_cast<int>(centre.x * scale), static_cast<int>(centre.y * scale));
    EXPECT_EQ(p, (Pixel{20, 230, 40, 255})) << scale;
    EXPECT_TRUE(only_in_the_top_corners(drawn(ControlMark{.mapping = green}, scale), scale)) << scale;
  }
}

TEST(ControlMark, EachAutomationStateHasItsOwnPicture) {
  const std::vector<Automation> states = {Automation::Present, Automation::Playing, Automation::Recording,
                                          Automation::Overriding};
  for (const float scale : {1.0f, 2.0f}) {
    std::vector<std::vector<Pixel>> pictures;
    for (const Automation state : states) {
      pictures.push_back(drawn(ControlMark{.automation = state}, scale));
      EXPECT_TRUE(only_in_the_top_corners(pictures.back(), scale)) << static_cast<int>(state);
      EXPECT_NE(pictures.back(), drawn(ControlMark{}, scale)) << static_cast<int>(state);
    }
    for (std::size_t a = 0; a < pictures.size(); ++a) {
      for (std::size_t b = a + 1; b < pictures.size(); ++b) EXPECT_NE(pictures[a], pictures[b]) << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace quillframe::test
