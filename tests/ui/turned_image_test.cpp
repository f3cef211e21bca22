// A turned image drawn through its inked area alone matches a general filtered composite of the
// whole image, at any angle and scale, and leaves every pixel it cannot reach alone.

#include "ui/turned_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "ui/painter.h"

namespace quillframe {
namespace {

// A 32 x 32 transparent image with a rounded bar from (16, 4) to (16, 14), like a knob pointer.
Pixmap pointer() {
  Pixmap p = std::move(*Pixmap::create(32, 32));
  Painter painter(p, uniform_transform(1));
  const std::array<Point, 2> line = {{{16, 4}, {16, 14}}};
  painter.stroke(Path::polyline(line), Colour::from_bytes(0, 0, 0, 128), {3.6f, LineCap::Round, LineJoin::Round});
  painter.stroke(Path::polyline(line), Colour::from_bytes(220, 214, 200), {2.2f, LineCap::Round, LineJoin::Round});
  return p;
}

Pixmap grey(int size) {
  Pixmap p = std::move(*Pixmap::create(size, size));
  Painter(p, uniform_transform(1)).fill(rounded_rect({0, 0, float(size), float(size)}, 0), Colour::from_bytes(60, 70, 80));
  return p;
}

TEST(TurnedImage, MatchesAGeneralCompositeOfTheWholeImage) {
  const Pixmap image = pointer();
  const PixelRect inked{12, 0, 9, 19};  // the bar and two pixels of sampling reach
  for (const double scale : {1.0, 2.0}) {
    for (const double degrees : {0.0, 17.5, 90.0, -135.0}) {
      const int size = int(40 * scale);
      Pixmap ours = grey(size), general = grey(size);
      Transform m;
      cairo_matrix_init_identity(&m);
      cairo_matrix_translate(&m, 20, 20);
      cairo_matrix_rotate(&m, degrees * std::numbers::pi / 180);
      cairo_matrix_translate(&m, -16, -16);
      Painter(ours, uniform_transform(scale, 0.3, 0)).draw_image(image, m, std::nullopt, inked);
      Painter(general, uniform_transform(scale, 0.3, 0)).draw_image(image, m);
      int largest = 0, changed = 0;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          const Pixel a = pixel_at(ours, x, y), b = pixel_at(general, x, y);
          largest = std::max({largest, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
          if (b != pixel_at(grey(1), 0, 0)) ++changed;
        }
      }
      EXPECT_GT(changed, 20) << degrees;
      EXPECT_LE(largest, 3) << "scale " << scale << ", " << degrees << " degrees";
    }
  }
}

TEST(TurnedImage, AnEmptyAreaOrAFlatMapDrawsNothing) {
  const Pixmap image = pointer();
  Pixmap p = grey(32);
  Transform identity;
  cairo_matrix_init_identity(&identity);
  composite_turned(p.surface(), image, PixelRect{}, identity);
  composite_turned(p.surface(), image, PixelRect{0, 0, 32, 32}, Transform{0, 0, 0, 0, 0, 0});
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(pixel_at(p, x, y), pixel_at(grey(1), 0, 0)) << x << "," << y;
}

}  // namespace
}  // namespace quillframe
