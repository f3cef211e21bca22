// The oscilloscope trace: where samples land, clamping to the range, the flat line without
// samples, nothing for a single sample, and the centre line drawn over the trace.

#include "ui/scope.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace quillframe {
namespace {

constexpr Rect SCOPE_RECT{0, 0, 20, 20};  // mid = 10
constexpr Pixel RED{226, 38, 46, 255};
constexpr Pixel BLUE{0, 0, 255, 255};

Pixmap draw_scope(std::vector<float> samples, const ScopeStyle& style = {}) {
  Scope scope(style);
  **scope.samples().try_borrow() = std::move(samples);
  std::optional<Pixmap> pixmap = Pixmap::create(24, 24);
  scope.draw(*pixmap, SCOPE_RECT, uniform_transform(1), {});
  return std::move(*pixmap);
}

ScopeStyle wide_trace() {
  ScopeStyle style;
  style.trace_width = 2;  // a horizontal trace at a whole row then covers two rows exactly
  return style;
}

// The rows of column x that the drawing covers fully.
std::vector<int> solid_rows(const Pixmap& pixmap, int x, Pixel colour) {
  std::vector<int> rows;
  for (int y = 0; y < pixmap.height(); ++y) {
    if (pixel_at(pixmap, x, y) == colour) rows.push_back(y);
  }
  return rows;
}

TEST(Scope, SamplesLandAtTheirHeightClampedToTheRange) {
  // k = (h / 2 - trace width) / range = 8 pixels per unit.
  struct Case {
    float sample;
    std::vector<int> rows;
  };
  for (const Case& c : {Case{0, {9, 10}}, Case{0.5f, {5, 6}}, Case{1, {1, 2}}, Case{2, {1, 2}}, Case{-5, {17, 18}}}) {
    const Pixmap p = draw_scope({c.sample, c.sample, c.sample}, wide_trace());
    EXPECT_EQ(solid_rows(p, 10, RED), c.rows) << c.sample;
  }
  ScopeStyle half = wide_trace();
  half.range = 0.5f;  // 16 pixels per unit: 0.25 lands where 0.5 did at range 1
  EXPECT_EQ(solid_rows(draw_scope({0.25f, 0.25f}, half), 10, RED), (std::vector<int>{5, 6}));
}

TEST(Scope, TheTraceSpansTheWidthFromFirstToLastSample) {
  // A step halfway: the first half at +1 (rows 1, 2), the second at -1 (rows 17, 18).
  const Pixmap p = draw_scope({1, 1, 1, -1, -1, -1}, wide_trace());  // points 4 pixels apart
  EXPECT_EQ(solid_rows(p, 2, RED), (std::vector<int>{1, 2}));
  EXPECT_EQ(solid_rows(p, 17, RED), (std::vector<int>{17, 18}));
  // Round caps reach one half width past the ends, no further.
  EXPECT_NE(pixel_at(p, 20, 17), Pixel{});
  EXPECT_EQ(pixel_at(p, 22, 18), Pixel{});
}

TEST(Scope, WithoutSamplesTheTraceIsTheMiddleLine) {
  const Pixmap p = draw_scope({}, wide_trace());
  for (const int x : {0, 10, 19}) EXPECT_EQ(solid_rows(p, x, RED), (std::vector<int>{9, 10})) << x;
}

TEST(Scope, ASingleSampleDrawsNoTraceButTheCentreLine) {
  ScopeStyle style = wide_trace();
  EXPECT_EQ(solid_rows(draw_scope({0.5f}, style), 10, RED), std::vector<int>{});
  for (int y = 0; y < 24; ++y) EXPECT_EQ(pixel_at(draw_scope({0.5f}, style), 10, y), Pixel{});

  style.centre_line = ScopeLine{Colour::from_bytes(0, 0, 255), 2};
  const Pixmap p = draw_scope({0.5f}, style);
  EXPECT_EQ(solid_rows(p, 10, BLUE), (std::vector<int>{9, 10}));
  EXPECT_EQ(solid_rows(p, 10, RED), std::vector<int>{});
}

TEST(Scope, TheCentreLineLiesOverTheTraceWithButtEnds) {
  ScopeStyle style = wide_trace();
  style.centre_line = ScopeLine{Colour::from_bytes(0, 0, 255), 2};
  const Pixmap p = draw_scope({0, 0, 0}, style);
  EXPECT_EQ(solid_rows(p, 10, BLUE), (std::vector<int>{9, 10}));
  // Past the right end only the trace's round cap shows, never the centre line.
  EXPECT_EQ(solid_rows(p, 20, BLUE), std::vector<int>{});
}

TEST(Scope, AZeroRangeKeepsTheTraceOnTheMiddleLine) {
  ScopeStyle style = wide_trace();
  style.range = 0;
  EXPECT_EQ(solid_rows(draw_scope({0.7f, -0.3f, 0}, style), 10, RED), (std::vector<int>{9, 10}));
}

TEST(ScopeDeathTest, ANegativeOrNaNRangeStops) {
  ScopeStyle negative;
  negative.range = -1;
  EXPECT_DEATH(draw_scope({0, 1}, negative), "range");
  ScopeStyle nan;
  nan.range = std::numeric_limits<float>::quiet_NaN();
  EXPECT_DEATH(draw_scope({0, 1}, nan), "range");
}

}  // namespace
}  // namespace quillframe
