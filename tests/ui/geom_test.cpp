#include "ui/geom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ui/fader_geometry.h"

using namespace quillframe;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr std::int32_t I32_MAX = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t I32_MIN = std::numeric_limits<std::int32_t>::min();

struct PhysicalCase {
  Rect rect;
  float scale;
  PixelRect expected;
};

class ToPhysical : public testing::TestWithParam<PhysicalCase> {};

TEST_P(ToPhysical, RoundsOutwardsAndSaturates) {
  const PhysicalCase& c = GetParam();
  const PixelRect p = c.rect.to_physical(c.scale);
  EXPECT_EQ(p.x, c.expected.x);
  EXPECT_EQ(p.y, c.expected.y);
  EXPECT_EQ(p.width, c.expected.width);
  EXPECT_EQ(p.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToPhysical,
    testing::Values(
        // left 15, top 8, right 46, bottom 24
        PhysicalCase{{10.2f, 5.5f, 20, 10}, 1.5f, {15, 8, 31, 16}},
        PhysicalCase{{218, 60, 64, 64}, 1, {218, 60, 64, 64}},
        PhysicalCase{{218, 60, 64, 64}, 2, {436, 120, 128, 128}},
        PhysicalCase{{-0.5f, -0.5f, 1, 1}, 1, {-1, -1, 2, 2}},
        // a negative extent never gives a negative size
        PhysicalCase{{10, 10, -5, -1}, 1, {10, 10, 0, 0}},
        PhysicalCase{{NaN, NaN, 10, 10}, 1, {0, 0, 0, 0}},
        PhysicalCase{{0, 0, NaN, NaN}, 1, {0, 0, 0, 0}},
        PhysicalCase{{0, 0, 10, 10}, NaN, {0, 0, 0, 0}},
        PhysicalCase{{1e20f, -1e20f, 1, 1}, 1, {I32_MAX, I32_MIN, 0, 0}},
        // -inf + inf is NaN, so the far edges become 0 and the spans saturate
        PhysicalCase{{-INF, -INF, INF, INF}, 1, {I32_MIN, I32_MIN, I32_MAX, I32_MAX}},
        // a span from the lowest to the highest integer saturates instead of overflowing
        PhysicalCase{{-1e20f, -1e20f, 3e20f, 3e20f}, 1, {I32_MIN, I32_MIN, I32_MAX, I32_MAX}}));

TEST(RectContains, HalfOpenOnRightAndBottom) {
  const Rect r{10, 20, 30, 40};
  EXPECT_TRUE(r.contains({10, 20}));
  EXPECT_TRUE(r.contains({39.99f, 59.99f}));
  EXPECT_FALSE(r.contains({40, 30}));
  EXPECT_FALSE(r.contains({20, 60}));
  EXPECT_FALSE(r.contains({9.99f, 30}));
  EXPECT_FALSE(r.contains({NaN, 30}));
  EXPECT_FALSE(r.contains({20, NaN}));
  EXPECT_FALSE((Rect{0, 0, NaN, 10}.contains({1, 1})));
}

TEST(PixelRectOps, IntersectionAndContainment) {
  const PixelRect a{0, 0, 10, 10};
  EXPECT_EQ(intersection(a, {5, 5, 10, 10}), (PixelRect{5, 5, 5, 5}));
  EXPECT_TRUE(intersection(a, {10, 0, 5, 5}).is_empty());  // touching edges do not overlap
  EXPECT_FALSE(intersects(a, {10, 0, 5, 5}));
  EXPECT_TRUE(intersects(a, {9, 9, 5, 5}));
  EXPECT_TRUE(contains(a, {2, 2, 8, 8}));
  EXPECT_FALSE(contains(a, {2, 2, 9, 8}));
  EXPECT_FALSE(contains(a, {2, 2, 0, 0}));
  // far edges beyond the 32-bit range do not wrap around
  const PixelRect huge{I32_MAX - 1, 0, I32_MAX, 10};
  EXPECT_EQ(intersection(huge, {I32_MAX - 3, 0, 10, 10}), (PixelRect{I32_MAX - 1, 0, 8, 10}));
}

struct ValueAtCase {
  float y;
  float expected;
};

TEST(FaderGeometry, ValueAtPointerHeight) {
  // thumb 20 on a 120-high rect at y 10: centre travels from 20 (value 1) to 120 (value 0)
  const Rect rect{0, 10, 40, 120};
  for (const ValueAtCase c : {ValueAtCase{20, 1}, ValueAtCase{120, 0}, ValueAtCase{70, 0.5f},
                              ValueAtCase{0, 1}, ValueAtCase{500, 0}, ValueAtCase{NaN, 0},
                              ValueAtCase{-INF, 1}}) {
    EXPECT_FLOAT_EQ(FaderGeometry::value_at(rect, 20, c.y), c.expected) << "y " << c.y;
  }
  // a thumb as tall as the rect still divides by at least one pixel
  EXPECT_FLOAT_EQ(FaderGeometry::value_at({0, 0, 10, 10}, 10, 5.5f), 0.5f);
  static_assert(FaderGeometry::value_at({0, 0, 10, 100}, 0, 50) == 0.5f);
}

}  // namespace
