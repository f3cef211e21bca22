// The segment meter: which segments light for a level and a held peak, which channel each
// column shows, and the zone colours of lit and unlit segments.

#include "ui/meter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

namespace quillframe {
namespace {

// With the default 27 segments and a 1-pixel gap, an 80 x 9 meter has segments 2 pixels high
// and columns 4 pixels wide, so every segment covers whole pixels at scale 1.
constexpr Rect METER_RECT{0, 0, 9, 80};
constexpr int COLUMN_X[2] = {1, 6};  // a pixel inside each column
constexpr int GAP_X = 4;

int segment_row(int i) { return 78 - 3 * i; }  // the top row of segment i (0 at the bottom)

Pixel opaque(const Colour& c) {
  auto byte = [](float v) { return static_cast<std::uint8_t>(v * 255 + 0.5f); };
  return {byte(c.r), byte(c.g), byte(c.b), 255};
}

bool near(Pixel a, Pixel b) {
  return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1 && a.a == b.a;
}

void expect_colour_near(const Colour& a, const Colour& b) {
  EXPECT_FLOAT_EQ(a.r, b.r);
  EXPECT_FLOAT_EQ(a.g, b.g);
  EXPECT_FLOAT_EQ(a.b, b.b);
  EXPECT_FLOAT_EQ(a.a, b.a);
}

struct Drawing {
  Pixmap pixmap;
  Pixel at(int x, int y) const { return pixel_at(pixmap, x, y); }
};

Drawing draw_meter(const MeterValues& values, const MeterStyle& style = {}, const Rect& rect = METER_RECT,
                   float scale = 1) {
  Meter meter(style);
  **meter.values().try_borrow() = values;
  std::optional<Pixmap> pixmap = Pixmap::create(static_cast<int>(rect.width * scale) + 2,
                                                static_cast<int>(rect.height * scale) + 2);
  const Transform transform = uniform_transform(scale);
  meter.draw(*pixmap, rect, transform, {});
  return {std::move(*pixmap)};
}

MeterValues mono(float level, float peak) { return {1, {level, Ballistics::SILENT}, {peak, Ballistics::SILENT}}; }

// Whether segment i of a column is drawn in its lit colour.
bool lit(const Drawing& d, int column, int i, const MeterStyle& style = {}) {
  const float centre = style.floor + (static_cast<float>(i) + 0.5f) * 2;
  const Pixel shown = d.at(COLUMN_X[column], segment_row(i));
  const bool as_lit = near(shown, opaque(meter_segment_colour(style, centre, true)));
  const bool as_unlit = near(shown, opaque(meter_segment_colour(style, centre, false)));
  EXPECT_NE(as_lit, as_unlit) << "segment " << i << " of column " << column;
  return as_lit;
}

TEST(Meter, LightsEverySegmentBelowTheLevel) {
  const Drawing d = draw_meter(mono(-6.02f, -6.02f));  // -6.02 lies in the segment from -8 to -6
  for (int i = 0; i < 27; ++i) EXPECT_EQ(lit(d, 0, i), i <= 20) << i;
  // The green zone is drawn exactly in its colour; both rows of a segment are filled.
  EXPECT_EQ(d.at(COLUMN_X[0], segment_row(0)), (Pixel{47, 196, 75, 255}));
  EXPECT_EQ(d.at(COLUMN_X[0], segment_row(0) + 1), (Pixel{47, 196, 75, 255}));
  // Gaps between segments and between the columns stay clear.
  EXPECT_EQ(d.at(COLUMN_X[0], segment_row(0) - 1), Pixel{});
  EXPECT_EQ(d.at(GAP_X, segment_row(0)), Pixel{});
}

TEST(Meter, AHeldPeakLightsTheSegmentItLiesIn) {
  struct Case {
    float peak;
    int segment;
  };
  // A segment holds the peaks above its lower edge up to and including its upper edge.
  for (const Case c : {Case{-10.0f, 18}, Case{-11.5f, 18}, Case{-12.0f, 17}, Case{6.0f, 26}}) {
    const Drawing d = draw_meter(mono(-40.5f, c.peak));
    for (int i = 0; i < 27; ++i) EXPECT_EQ(lit(d, 0, i), i <= 3 || i == c.segment) << c.peak << " at " << i;
  }
}

TEST(Meter, ColumnsShowTheChannelsReported) {
  const MeterValues stereo{2, {-30.5f, -0.5f}, {Ballistics::SILENT, Ballistics::SILENT}};
  const Drawing two = draw_meter(stereo);
  for (int i = 0; i < 27; ++i) {
    EXPECT_EQ(lit(two, 0, i), i <= 8) << i;
    EXPECT_EQ(lit(two, 1, i), i <= 23) << i;
  }

  MeterValues one = stereo;  // mono telemetry: the second level is ignored
  one.channels = 1;
  const Drawing mono_drawing = draw_meter(one);
  for (int i = 0; i < 27; ++i) EXPECT_EQ(lit(mono_drawing, 1, i), i <= 8) << i;

  MeterValues none = stereo;  // nothing reported yet: all unlit
  none.channels = 0;
  const Drawing dark = draw_meter(none);
  for (int i = 0; i < 27; ++i) {
    EXPECT_FALSE(lit(dark, 0, i)) << i;
    EXPECT_FALSE(lit(dark, 1, i)) << i;
  }
}

TEST(Meter, ZoneColoursBlendBetweenThresholds) {
  const MeterStyle style;
  const Colour green = style.zones[0].colour;
  const Colour amber = style.zones[1].colour;
  const Colour red = style.zones[2].colour;
  EXPECT_EQ(meter_zone_colour(style, -40), green);
  EXPECT_EQ(meter_zone_colour(style, -18), green);
  EXPECT_EQ(meter_zone_colour(style, 5), red);
  // The ends of the blends, and halfway from green to amber.
  expect_colour_near(meter_zone_colour(style, -6), amber);
  expect_colour_near(meter_zone_colour(style, 0), red);
  expect_colour_near(meter_zone_colour(style, -12),
                     {(green.r + amber.r) / 2, (green.g + amber.g) / 2, (green.b + amber.b) / 2, 1});

  // Unlit segments show 18 % of the zone colour over the unlit colour.
  const Colour unlit = meter_segment_colour(style, 5, false);
  EXPECT_FLOAT_EQ(unlit.r, style.unlit.r + (red.r - style.unlit.r) * 0.18f);
  EXPECT_FLOAT_EQ(unlit.b, style.unlit.b + (red.b - style.unlit.b) * 0.18f);
}

TEST(Meter, ColoursOutsideTheUnitRangeFallBack) {
  MeterStyle style;
  style.zones[1].colour = {3, 0, 0, 1};  // a blend toward it leaves 0..1
  EXPECT_EQ(meter_zone_colour(style, -12), style.zones[0].colour);
  style.unlit_strength = 7;  // clamped to 1: unlit segments show the zone colour
  EXPECT_EQ(meter_segment_colour(style, -30, false), style.zones[0].colour);
  style.unlit_strength = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(meter_segment_colour(style, -30, false), style.unlit);
}

TEST(Meter, NoSegmentsCountsAsOneCoveringTheWholeColumn) {
  MeterStyle style;
  style.segments = 0;
  const Drawing d = draw_meter(mono(-20, Ballistics::SILENT), style);
  const Pixel lit_colour = opaque(meter_segment_colour(style, -21, true));
  EXPECT_TRUE(near(d.at(COLUMN_X[0], 0), lit_colour));
  EXPECT_TRUE(near(d.at(COLUMN_X[0], 79), lit_colour));
}

TEST(Meter, DrawsThroughTheTransform) {
  const Drawing d = draw_meter(mono(-47.5f, Ballistics::SILENT), {}, METER_RECT, 2);
  // At scale 2 segment 0 covers rows 156..159 and column 0 covers x 0..7.
  for (const int y : {156, 159}) EXPECT_EQ(d.at(7, y), (Pixel{47, 196, 75, 255}));
  EXPECT_EQ(d.at(8, 158), Pixel{});
  EXPECT_EQ(d.at(7, 155), Pixel{});
}

}  // namespace
}  // namespace quillframe
