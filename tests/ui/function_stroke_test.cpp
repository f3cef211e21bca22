// The graph stroke draws what a general round-capped, round-joined path stroke draws over the
// same line, within a few levels of anti-aliasing, at any scale and offset, and only there.

#include "ui/function_stroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/painter.h"
#include "ui/path.h"

namespace quillframe {
namespace {

// Background and ink differ in red, green and blue alike, by 142, 150 and 94 levels, so a stroked
// pixel shows in three channels when compare adds up the differences.
constexpr Colour BACKGROUND = Colour::from_bytes(169, 184, 114);
constexpr Colour INK = Colour::from_bytes(27, 34, 20);

Pixmap backdrop(int width, int height) {
  Pixmap p = std::move(*Pixmap::create(width, height));
  Painter(p, uniform_transform(1)).fill(rounded_rect({0, 0, float(width), float(height)}, 0), BACKGROUND);
  return p;
}

struct Difference {
  int largest = 0;     // in any channel of any pixel
  double total = 0;    // summed over every channel of every pixel
  // The yardstick for total: a fixed limit would be strict for a thick line at scale 3 and lax for
  // a thin one at scale 1.
  double ink = 0;      // how far the general stroke moved the pixels from the background
};

// The three pixmaps must have the same size, since ours alone sets the loop bounds. Ink is
// measured on the general stroke, not on ours, so a stroke that draws nothing gives a total equal
// to ink and fails a limit of 0.05 times ink.
Difference compare(const Pixmap& ours, const Pixmap& general, const Pixmap& plain) {
  Difference d;
  for (int y = 0; y < ours.height(); ++y) {
    for (int x = 0; x < ours.width(); ++x) {
      const Pixel a = pixel_at(ours, x, y), b = pixel_at(general, x, y), c = pixel_at(plain, x, y);
      for (const auto [p, q, r] : {std::tuple{a.r, b.r, c.r}, {a.g, b.g, c.g}, {a.b, b.b, c.b}, {a.a, b.a, c.a}}) {
        d.largest = std::max(d.largest, std::abs(int(p) - int(q)));
        d.total += std::abs(int(p) - int(q));
        d.ink += std::abs(int(q) - int(r));
      }
    }
  }
  return d;
}

// One full period in n evenly spaced points, the first at left and the last at left + width. Needs
// n of at least 2, as n - 1 is the divisor.
std::vector<Point> sine(float left, float width, float mid, float height, int n) {
  std::vector<Point> points;
  for (int i = 0; i < n; ++i) {
    const float t = float(i) / float(n - 1);
    points.push_back({left + t * width, mid - height * std::sin(t * 6.2831853f)});
  }
  return points;
}

// Points are width / (4 * steps - 1) apart, so a riser leans: with width 65 and 6 steps it moves
// 65 / 23, about 2.8, across while y grows by 6. Integer division keeps points 0 to 3 at top and
// points 4 to 7 at top + 6.
std::vector<Point> staircase(float left, float width, float top, int steps) {
  std::vector<Point> points;
  for (int i = 0; i < 4 * steps; ++i) {
    const float x = left + width * float(i) / float(4 * steps - 1);
    points.push_back({x, top + 6.0f * float(i / 4)});  // four points a tread, then a riser
  }
  return points;
}

TEST(FunctionStroke, DrawsWhatAGeneralStrokeDrawsAtEveryScaleAndOffset) {
  struct Case {
    std::string name;
    std::vector<Point> points;
    float width;
  };
  const std::vector<Case> cases = {
      {"flat", {{5, 20.3f}, {40, 20.3f}, {70, 20.3f}}, 1.5f},
      {"slope", {{5, 5}, {70, 35}}, 1.5f},
      {"sine", sine(5, 65, 20, 14, 66), 1.5f},
      {"staircase", staircase(5, 65, 4, 6), 1.5f},
      {"thick sine", sine(5, 65, 20, 12, 30), 4.0f},
  };
  for (const Case& c : cases) {
    for (const double scale : {1.0, 1.5, 2.0, 3.0}) {
      for (const double offset : {0.0, 0.37}) {
        const Transform t = uniform_transform(scale, offset, -offset);
        // Room for the ink of the largest cases: the slope ends at x 70, y 35, and the thick sine
        // reaches y 34, inside 80 by 42 before scaling.
        const int w = int(80 * scale) + 2, h = int(42 * scale) + 2;
        Pixmap ours = backdrop(w, h), general = backdrop(w, h);
        const Pixmap plain = backdrop(w, h);
        stroke_function(ours, c.points, c.width, INK, t);
        Painter(general, t).stroke(Path::polyline(c.points), INK, {c.width, LineCap::Round, LineJoin::Round});
        const Difference d = compare(ours, general, plain);
        const std::string where = c.name + " at scale " + std::to_string(scale) + " offset " + std::to_string(offset);
        // Without this, a case where neither stroke drew anything would meet both limits below
        // with zeros.
        EXPECT_GT(d.ink, 0) << where;
        EXPECT_LE(d.largest, 24) << where;
        EXPECT_LE(d.total, 0.05 * d.ink) << where;
      }
    }
  }
}

TEST(FunctionStroke, TranslucentInkBlendsAndNothingElseIsTouched) {
  Pixmap ours = backdrop(40, 20), general = backdrop(40, 20);
  const Pixmap plain = backdrop(40, 20);
  const Colour half = Colour::from_bytes(0, 0, 0, 128);
  const std::vector<Point> line = {{4, 10}, {36, 10}};
  stroke_function(ours, line, 2, half, uniform_transform(1));
  Painter(general, uniform_transform(1)).stroke(Path::polyline(line), half, {2, LineCap::Round, LineJoin::Round});
  const Difference d = compare(ours, general, plain);
  EXPECT_LE(d.largest, 2);
  // The line is 2 wide around y 10 and so covers rows 9 and 10; these rows lie clear of it on both
  // sides.
  for (int y : {0, 5, 14, 19}) EXPECT_EQ(pixel_at(ours, 20, y), pixel_at(plain, 20, y)) << y;
  EXPECT_EQ(pixel_at(ours, 1, 10), pixel_at(plain, 1, 10));  // beyond the round cap
}

TEST(FunctionStroke, FewerThanTwoPointsOrNoWidthDrawNothing) {
  const Pixmap plain = backdrop(20, 20);
  for (const auto& [points, width] : {std::pair{std::vector<Point>{}, 2.0f},
                                      std::pair{std::vector<Point>{{10, 10}}, 2.0f},
                                      std::pair{std::vector<Point>{{2, 10}, {18, 10}}, 0.0f}}) {
    Pixmap p = backdrop(20, 20);
    stroke_function(p, points, width, INK, uniform_transform(1));
    EXPECT_EQ(compare(p, plain, plain).total, 0) << points.size();
  }
}

TEST(FunctionStroke, LinesReachingPastThePixmapAreClipped) {
  Pixmap p = backdrop(20, 10);
  // Both ends lie outside the 20 by 10 pixmap, while the joint at (5, 5) lies inside and must
  // still be inked.
  stroke_function(p, std::vector<Point>{{-30, -5}, {5, 5}, {50, 40}}, 3, INK, uniform_transform(1));
  EXPECT_NE(pixel_at(p, 5, 5), pixel_at(backdrop(20, 10), 5, 5));
}

// Unequal scales, a skew and a mirroring scale are each refused.
TEST(FunctionStroke, OnlyUniformScalesAndTranslationsAreUniform) {
  EXPECT_TRUE(is_uniform(uniform_transform(2, 3, 4)));
  EXPECT_FALSE(is_uniform(Transform{2, 0, 0, 3, 0, 0}));
  EXPECT_FALSE(is_uniform(Transform{1, 0.1, 0, 1, 0, 0}));
  EXPECT_FALSE(is_uniform(uniform_transform(-1)));
}

}  // namespace
}  // namespace quillframe
