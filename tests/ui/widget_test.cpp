// Vector widgets: paths and rounded boxes, the knob's arcs, and what each widget draws for its
// states, read back pixel by pixel at points well inside or well outside each shape.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <limits>
#include <optional>
#include <vector>

#include "pixmap_fixture.h"
#include "ui/bat.h"
#include "ui/blank.h"
#include "ui/fader.h"
#include "ui/field.h"
#include "ui/knob.h"
#include "ui/lamp.h"
#include "ui/painter.h"
#include "ui/path.h"
#include "ui/push.h"
#include "ui/tab.h"

using namespace quillframe;

namespace {

// Compares false with everything, itself included, so a clamp made of plain comparisons can let it
// through. The tests pass it both as a radius and as a value.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr Pixel CLEAR{0, 0, 0, 0};

// A colour as a premultiplied pixel.
Pixel pixel_of(Colour c) {
  // Rounds to the nearest step, so 0.5 gives 127.5 and then 128. A channel has to lie within 0..1,
  // as the cast to eight bits would wrap anything larger.
  const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
  return {byte(c.r * c.a), byte(c.g * c.a), byte(c.b * c.a), byte(c.a)};
}

// Draws a widget for `rect` into a transparent pixmap of `size` logical pixels at `scale`.
struct Canvas {
  float scale;
  Pixmap pixmap;

  // The pixel size is the product cut down to whole pixels: 60 x 80 at scale 2 gives 120 x 160.
  // Starting from CLEAR lets a test tell unpainted pixels from painted ones.
  Canvas(Size size, float scale)
      : scale(scale),
        pixmap(test::solid_pixmap(static_cast<int>(size.width * scale), static_cast<int>(size.height * scale),
                                  CLEAR)) {}
  // The rect stays in logical units; only the transform carries the scale. Nothing here clears the
  // pixmap first, so tests use a fresh canvas for each state.
  void draw(Widget& widget, const Rect& rect, const ControlState& state) {
    widget.draw(pixmap, rect, uniform_transform(scale), state);
  }
  // The pixel under the logical point.
  Pixel at(float x, float y) const {
    // Picks the pixel containing the point: x 92.2 at scale 2 is 184.4, so column 184. Samples
    // must keep a pixel or so away from shape edges, where antialiasing blends colours.
    return pixel_at(pixmap, static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(y * scale)));
  }
  // Relies on the constructor's fill. Painting with a wholly transparent colour would count as
  // untouched too.
  bool untouched() const {
    PixelAccess pixels(pixmap);
    for (int y = 0; y < pixels.height(); ++y) {
      for (int x = 0; x < pixels.width(); ++x) {
        if (!(pixels.get(x, y) == CLEAR)) return false;
      }
    }
    return true;
  }
};

// The sizes are compared first because the loops use the bounds of `a` to read from both.
bool same_pixels(const Pixmap& a, const Pixmap& b) {
  PixelAccess pa(a);
  PixelAccess pb(b);
  if (pa.width() != pb.width() || pa.height() != pb.height()) return false;
  for (int y = 0; y < pa.height(); ++y) {
    for (int x = 0; x < pa.width(); ++x) {
      if (!(pa.get(x, y) == pb.get(x, y))) return false;
    }
  }
  return true;
}

// Everything but the value keeps its ControlState default, so a test sets only the fields it is
// about.
ControlState with_value(float value) {
  ControlState state;
  state.value = value;
  return state;
}

TEST(RoundedRect, StartsAtTheTopEdgeAndTurnsEachCornerAboutItsCorner) {
  const Path path = rounded_rect({10, 20, 40, 30}, 5);
  using K = PathOp::Kind;
  // A Quad names its end first and then its control point, which is the sharp corner itself: the
  // top right one ends at (50, 25) over (50, 20). The last one comes back to the start at (15,
  // 20), so Close adds no visible edge.
  const std::vector<PathOp> expected{
      {K::Move, {15, 20}},           {K::Line, {45, 20}},  {K::Quad, {50, 25}, {50, 20}},
      {K::Line, {50, 45}},           {K::Quad, {45, 50}, {50, 50}}, {K::Line, {15, 50}},
      {K::Quad, {10, 45}, {10, 50}}, {K::Line, {10, 25}},  {K::Quad, {15, 20}, {10, 20}},
      {K::Close},
  };
  EXPECT_EQ(std::vector<PathOp>(path.ops().begin(), path.ops().end()), expected);
}

TEST(RoundedRect, ClampsTheRadiusToHalfTheShorterSide) {
  struct Case {
    float radius;
    Point start;
    Point first_corner_end;
  };
  // Half the shorter side of the 40 x 10 box is 5, so 20 becomes 5 and 2 stays. A negative radius
  // becomes 0, while NaN takes the upper limit and not 0.
  const std::vector<Case> cases{
      {20, {5, 0}, {40, 5}},  // a stadium: semicircular ends
      {5, {5, 0}, {40, 5}},
      {2, {2, 0}, {40, 2}},
      {-3, {0, 0}, {40, 0}},
      {NaN, {5, 0}, {40, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius);
    const Path path = rounded_rect({0, 0, 40, 10}, c.radius);
    EXPECT_EQ(path.ops()[0].to, c.start);
    // Operation 2 is the top right corner, after the Move and the top edge. The -3 case reads it
    // as well, so the corner must be emitted even when its radius is 0.
    EXPECT_EQ(path.ops()[2].to, c.first_corner_end);
  }
}

TEST(Painter, QuadraticCornersAreDrawnAsExactCubics) {
  // The corner of radius 40 at the origin is the quadratic from (0, 40) over (0, 0) to (40, 0);
  // at its middle it passes (10, 10), nearer the corner than a circular arc (11.7, 11.7) would.
  Canvas canvas({60, 60}, 1);
  // The box is larger than the canvas on purpose: only its top left corner is looked at.
  Painter(canvas.pixmap, uniform_transform(1)).fill(rounded_rect({0, 0, 80, 80}, 40), Colour{1, 1, 1, 1});
  // This pixel spans 10 to 11 both ways, just past the curve. Under a circular arc, which crosses
  // the diagonal at 11.7, it would stay empty, so this check tells the two shapes apart.
  EXPECT_GT(canvas.at(10, 10).a, 200);
  EXPECT_LT(canvas.at(8, 8).a, 50);
  EXPECT_EQ(canvas.at(12, 12).a, 255);
}

TEST(Painter, FillRoundedUsesAtMostFourPixelCorners) {
  struct Case {
    Rect rect;
    float radius;
  };
  // The first box would allow a larger radius and gets 4. In the second the height of 6 is the
  // limit, and 1.8 is 0.3 of it.
  const std::vector<Case> cases{{{2, 2, 40, 40}, 4}, {{2, 2, 40, 6}, 1.8f}};
  for (const Case& c : cases) {
    Canvas rounded({50, 50}, 2);
    Canvas expected({50, 50}, 2);
    fill_rounded(rounded.pixmap, Colour{1, 0, 0, 1}, c.rect, uniform_transform(2));
    Painter(expected.pixmap, uniform_transform(2)).fill(rounded_rect(c.rect, c.radius), Colour{1, 0, 0, 1});
    EXPECT_TRUE(same_pixels(rounded.pixmap, expected.pixmap));
  }
}

TEST(KnobArc, SegmentsAreAboutThreePixelsLongOnScreen) {
  struct Case {
    float start, end, radius, scale;
    std::size_t segments;
  };
  // The count is the arc's length in pixels over 3, rounded up: 44 x 270 degrees in radians is
  // 207.3, over 3 is 69.1, so 70. Direction does not matter, and a NaN length falls back to the
  // minimum of 2.
  const std::vector<Case> cases{
      {-135, 135, 44, 1, 70},    // 207.3 pixels
      {-135, 135, 44, 2, 139},   // 414.7 pixels
      {135, -135, 44, 1, 70},    // backwards
      {0, 1, 44, 1, 2},          // short arcs still have two segments
      {0, 0, 44, 1, 2},
      {-135, 135, 1000, 4, 512},  // long ones at most 512
      {0, 90, NaN, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " to " << c.end << " at radius " << c.radius << " x " << c.scale);
    // An arc of n segments has n + 1 points, since both ends are included.
    EXPECT_EQ(Knob::arc({50, 50}, c.radius, c.start, c.end, c.scale).size(), c.segments + 1);
  }
}

TEST(KnobArc, RunsClockwiseFromTwelveOClock) {
  const std::vector<Point> points = Knob::arc({50, 50}, 10, 0, 90, 1);  // 15.7 pixels: 6 segments
  ASSERT_EQ(points.size(), 7u);
  EXPECT_NEAR(points.front().x, 50, 1e-4);
  EXPECT_NEAR(points.front().y, 40, 1e-4);
  // Six segments over 90 degrees are 15 degrees each, so point 3 lies at 45 degrees, where sine
  // and cosine are both 1 / sqrt(2).
  EXPECT_NEAR(points[3].x, 50 + 10 / std::sqrt(2.0f), 1e-4);
  EXPECT_NEAR(points[3].y, 50 - 10 / std::sqrt(2.0f), 1e-4);
  EXPECT_NEAR(points.back().x, 60, 1e-4);
  EXPECT_NEAR(points.back().y, 50, 1e-4);
}

// A 100 x 100 knob: r = 50, the track ring 41 .. 47 from the centre, the cap 33, the pointer
// from 9 to 28. `ring(angle)` is a point in the middle of the ring.
Point ring(float degrees) {
  // Angles run clockwise from straight up and y grows downwards, hence sine for x and minus cosine
  // for y: 90 degrees gives (94, 50). This has to match the convention of Knob::arc.
  const float a = degrees * 3.14159265f / 180;
  return {50 + 44 * std::sin(a), 50 - 44 * std::cos(a)};
}

struct KnobCanvas {
  Knob knob;
  // At scale 2 the ring is 12 pixels wide, so a sample in its middle has about 6 pixels on either
  // side and meets no blended edge.
  Canvas canvas{{100, 100}, 2};
  KnobCanvas& draw(const ControlState& state) {
    canvas.draw(knob, {0, 0, 100, 100}, state);
    return *this;
  }
  Pixel on_ring(float degrees) const {
    const Point p = ring(degrees);
    return canvas.at(p.x, p.y);
  }
};

TEST(Knob, ValueArcRunsFromTheOrigin) {
  const KnobColours colours;
  const Pixel track = pixel_of(colours.track);
  const Pixel value = pixel_of(colours.value);
  struct Case {
    const char* what;
    float value, origin;
    std::vector<std::pair<float, Pixel>> ring;  // angle, expected pixel
  };
  // A value v sits at -135 + 270 x v degrees, so 0.25 is at -67.5 and 0.5 at the top. The arc
  // covers what lies between the origin's angle and the value's, whichever comes first. Samples
  // stay some degrees away from the arc's ends to avoid blended pixels.
  const std::vector<Case> cases{
      {"value 0 from 0: no arc", 0, 0, {{-130, track}, {0, track}, {130, track}}},
      {"value 1 spans all 270 degrees", 1, 0, {{-130, value}, {0, value}, {130, value}}},
      {"half way", 0.5f, 0, {{-130, value}, {-10, value}, {10, track}, {130, track}}},
      {"bipolar at 0.25: -67.5 to 0", 0.25f, 0.5f, {{-100, track}, {-60, value}, {-5, value}, {5, track}}},
      {"bipolar at the origin: no arc", 0.5f, 0.5f, {{-5, track}, {5, track}}},
      {"values above 1 are clamped", 7, 0, {{130, value}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ControlState state = with_value(c.value);
    state.origin = c.origin;
    KnobCanvas k;
    k.draw(state);
    for (const auto& [angle, expected] : c.ring) {
      SCOPED_TRACE(testing::Message() << "at " << angle << " degrees");
      EXPECT_EQ(k.on_ring(angle), expected);
    }
    // The ring is open from 135 round to -135 degrees, so its lowest point stays clear at every
    // value, the clamped one included.
    EXPECT_EQ(k.on_ring(180), CLEAR);  // the gap at the bottom
  }
}

TEST(Knob, PointerFollowsTheValueAndLightsWhilePressed) {
  const KnobColours colours;
  KnobCanvas k;
  k.draw(with_value(0.5f));  // straight up
  // The three samples lie 20 from the centre, within both the pointer's 9 to 28 and the cap's 33.
  // The one in the pointer's direction shows its colour and the others show the cap.
  EXPECT_EQ(k.canvas.at(50, 30), pixel_of(colours.pointer));
  EXPECT_EQ(k.canvas.at(50, 70), pixel_of(colours.cap));
  EXPECT_EQ(k.canvas.at(70, 50), pixel_of(colours.cap));

  KnobCanvas right;
  // A quarter turn is 90 of the 270 degrees, a third of the range: 0.833 maps to -135 + 225 = 90
  // degrees.
  right.draw(with_value(0.5f + 90.0f / 270));  // a quarter turn on: to 3 o'clock
  EXPECT_EQ(right.canvas.at(70, 50), pixel_of(colours.pointer));
  EXPECT_EQ(right.canvas.at(50, 30), pixel_of(colours.cap));

  ControlState pressed = with_value(0.5f);
  pressed.pressed = true;
  KnobCanvas p;
  p.draw(pressed);
  EXPECT_EQ(p.canvas.at(50, 30), pixel_of(colours.value));
  EXPECT_EQ(p.canvas.at(50, 70), pixel_of(colours.cap_hot));

  // Hovering heats the cap but leaves the pointer's colour alone; only pressing changes both.
  ControlState hovered = with_value(0.5f);
  hovered.hovered = true;
  KnobCanvas h;
  h.draw(hovered);
  EXPECT_EQ(h.canvas.at(50, 30), pixel_of(colours.pointer));
  EXPECT_EQ(h.canvas.at(50, 70), pixel_of(colours.cap_hot));
}

TEST(Knob, SizeFollowsTheShorterSide) {
  // A 100 x 60 knob has r = 30: the ring is at 26.4 from the centre (50, 30).
  const KnobColours colours;
  Canvas canvas({100, 60}, 2);
  Knob knob;
  canvas.draw(knob, {0, 0, 100, 60}, with_value(1));
  EXPECT_EQ(canvas.at(50, 30 - 26.4f), pixel_of(colours.value));
  // This point is 45 from the centre. Had the radius followed the width and become 50, it would
  // lie on the lit ring between 41 and 47.
  EXPECT_EQ(canvas.at(5, 30), CLEAR);
}

TEST(Widgets, ValuesOutsideTheRangeDrawAsTheNearestEnd) {
  struct Case {
    const char* what;
    // A factory and not a widget, because the cases are copied out of an initializer list and a
    // unique_ptr cannot be copied.
    std::function<std::unique_ptr<Widget>()> make;
    Rect rect;
  };
  const std::vector<Case> cases{
      {"knob", [] { return std::make_unique<Knob>(); }, {0, 0, 40, 40}},
      {"fader", [] { return std::make_unique<Fader>(); }, {0, 0, 20, 80}},
      {"selector", [] { return std::make_unique<Selector>(); }, {0, 0, 20, 80}},
      {"lamp", [] { return std::make_unique<Lamp>(); }, {0, 0, 20, 20}},
      {"bat", [] { return std::make_unique<Bat>(); }, {0, 0, 40, 40}},
      {"tab", [] { return std::make_unique<Tab>(); }, {0, 0, 60, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // NaN must draw as 0 here, unlike the corner radius above, where it takes the upper limit.
    for (const auto& [outside, end] : std::vector<std::pair<float, float>>{{-3, 0}, {NaN, 0}, {4, 1}}) {
      Canvas a({60, 80}, 2);
      Canvas b({60, 80}, 2);
      std::unique_ptr<Widget> widget = c.make();
      a.draw(*widget, c.rect, with_value(outside));
      b.draw(*widget, c.rect, with_value(end));
      EXPECT_TRUE(same_pixels(a.pixmap, b.pixmap)) << "value " << outside;
    }
  }
}

// A 20 x 100 fader: thumb height 12, travel 88, slot 3.6 wide at x 8.2, from y 6 to 94.
TEST(Fader, LightsTheSlotBelowTheThumb) {
  const FaderColours colours;
  Fader fader;
  Canvas canvas({20, 100}, 4);
  // The thumb's centre is at 6 + 88 x (1 - 0.5) = 50, and it reaches 6 to either side.
  canvas.draw(fader, {0, 0, 20, 100}, with_value(0.5f));  // thumb from 44 to 56
  EXPECT_EQ(canvas.at(10, 20), pixel_of(colours.slot));
  EXPECT_EQ(canvas.at(10, 80), pixel_of(colours.value));
  // At x 2 the sample is left of the slot and above the grip, so only the thumb can colour it. The
  // same column is clear above and below the thumb.
  EXPECT_EQ(canvas.at(2, 46), pixel_of(colours.thumb));
  EXPECT_EQ(canvas.at(10, 49.8f), pixel_of(colours.grip));  // grip 1.44 high about y 50
  EXPECT_EQ(canvas.at(2, 40), CLEAR);
  EXPECT_EQ(canvas.at(2, 60), CLEAR);

  // At 0 the thumb's centre is at 94, so it covers 88 to 100 and the grip lies about y 94.
  ControlState pressed = with_value(0);  // thumb at the bottom, nothing lit
  pressed.pressed = true;
  Canvas bottom({20, 100}, 4);
  bottom.draw(fader, {0, 0, 20, 100}, pressed);
  EXPECT_EQ(bottom.at(10, 80), pixel_of(colours.slot));
  EXPECT_EQ(bottom.at(2, 98), pixel_of(colours.thumb_hot));
  EXPECT_EQ(bottom.at(10, 93.8f), pixel_of(colours.value));  // the grip, lit while pressed

  // At 1 the thumb covers 0 to 12 and the lit part runs from there to the slot's end at 94, hence
  // the sample at 93.
  Canvas top({20, 100}, 4);
  top.draw(fader, {0, 0, 20, 100}, with_value(1));  // all of the slot lit
  EXPECT_EQ(top.at(10, 20), pixel_of(colours.value));
  EXPECT_EQ(top.at(10, 93), pixel_of(colours.value));
  EXPECT_EQ(top.at(2, 2), pixel_of(colours.thumb));
}

// Counts runs of the tick colour down the left tick column of a selector without a visible
// thumb, so that every tick shows.
std::vector<float> tick_rows(std::uint16_t steps) {
  SelectorColours colours;
  // The grip has to vanish with the thumb, or it would hide or join the tick beneath it.
  colours.fader.thumb = colours.fader.thumb_hot = colours.fader.grip = Colour{};
  Selector selector(colours);
  Canvas canvas({20, 100}, 4);
  ControlState state;
  state.steps = steps;
  canvas.draw(selector, {0, 0, 20, 100}, state);
  std::vector<float> centres;
  PixelAccess pixels(canvas.pixmap);
  int run_start = -1;
  // Goes one row past the end so that a run touching the bottom edge is still closed. The height
  // test comes first in the condition, which keeps that extra row from being read.
  for (int y = 0; y <= pixels.height(); ++y) {
    // Column 8 is x 2 at scale 4, well left of the slot at 8.2. The alpha threshold ignores
    // faintly covered edge rows.
    const bool tick = y < pixels.height() && pixels.get(8, y).a > 128;
    if (tick && run_start < 0) run_start = y;
    if (!tick && run_start >= 0) {
      // The run includes its first row and excludes y, so the mean of the two is its centre;
      // dividing by 4 returns to logical units. Rows 22 to 25 give (22 + 26) / 2 / 4 = 6.
      centres.push_back((run_start + y) / 2.0f / 4);
      run_start = -1;
    }
  }
  return centres;
}

TEST(Selector, MarksEachStepWithTicksFromTheBottom) {
  // Tick centres at y = 6 + 88 x (1 - i / (n - 1)).
  for (std::uint16_t steps : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << steps << " steps");
    const std::vector<float> rows = tick_rows(steps);
    ASSERT_EQ(rows.size(), 2u);
    // The tolerance of 0.25 is one pixel at scale 4.
    EXPECT_NEAR(rows[0], 6, 0.25);
    EXPECT_NEAR(rows[1], 94, 0.25);
  }
  const std::vector<float> five = tick_rows(5);
  ASSERT_EQ(five.size(), 5u);
  // Rows are collected from the top, so i counts downwards here: 6, 28, 50, 72 and 94, a quarter
  // of 88 apart.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(five[i], 6 + 22 * i, 0.25);
}

TEST(Selector, TicksFlankTheSlotAndTheThumbCoversThem) {
  const SelectorColours colours;
  Selector selector;
  Canvas canvas({20, 100}, 4);
  // Value 0 puts the thumb over 88 to 100, which leaves the top tick at y 6 free and hides the
  // bottom one at 94.
  ControlState state = with_value(0);
  state.steps = 3;
  canvas.draw(selector, {0, 0, 20, 100}, state);
  EXPECT_EQ(canvas.at(3, 6), pixel_of(colours.tick));    // left of the slot
  EXPECT_EQ(canvas.at(17, 6), pixel_of(colours.tick));   // right of it
  EXPECT_EQ(canvas.at(10, 6.5f), pixel_of(colours.fader.slot));
  EXPECT_EQ(canvas.at(1, 94), pixel_of(colours.fader.thumb));  // the bottom tick under the thumb
  EXPECT_EQ(canvas.at(10, 30), pixel_of(colours.fader.slot));  // a selector lights nothing
}

TEST(Tab, BodyShowsSelectionAndTheLampTheValue) {
  const TabColours colours;
  Tab tab;
  // A 100 x 20 tab: the lamp is a disc of 6 at (89.2, 7).
  Canvas plain({100, 20}, 2);
  plain.draw(tab, {0, 0, 100, 20}, with_value(0));
  EXPECT_EQ(plain.at(20, 10), pixel_of(colours.body));
  // The disc's box starts at (89.2, 7) and is 6 wide, so its centre is (92.2, 10).
  EXPECT_EQ(plain.at(92.2f, 10), pixel_of(colours.lamp_off));
  EXPECT_NE(plain.at(20, 0.1f), pixel_of(colours.body));  // the outline lies on the edge

  // A value of exactly 0.5 already lights the lamp. The body follows `selected` alone, so both are
  // set to see each in its own place.
  ControlState on = with_value(0.5f);
  on.selected = true;
  Canvas selected({100, 20}, 2);
  selected.draw(tab, {0, 0, 100, 20}, on);
  EXPECT_EQ(selected.at(20, 10), pixel_of(colours.body_selected));
  EXPECT_EQ(selected.at(92.2f, 10), pixel_of(colours.lamp_on));
}

TEST(Lamp, LightsWhenOnAndBrightensWhenHot) {
  const LampColours colours;
  struct Case {
    float value;
    bool hovered, pressed;
    Colour expected;
  };
  // The lamp is on from 0.5 upwards, and being on wins over being hot: the last case is hovered
  // and pressed yet keeps the plain on colour.
  const std::vector<Case> cases{
      {0, false, false, colours.off}, {0.49f, true, false, colours.hot}, {0, false, true, colours.hot},
      {0.5f, false, false, colours.on}, {1, true, true, colours.on},
  };
  for (const Case& c : cases) {
    ControlState state = with_value(c.value);
    state.hovered = c.hovered;
    state.pressed = c.pressed;
    Lamp lamp;
    Canvas canvas({20, 20}, 2);
    canvas.draw(lamp, {0, 0, 20, 20}, state);
    EXPECT_EQ(canvas.at(10, 10), pixel_of(c.expected));
    EXPECT_EQ(canvas.at(1, 10), CLEAR);  // inset by 2.4
  }
}

TEST(Push, DrawsOnlyWhileHoveredOrPressed) {
  const PushColours colours;
  Push push;
  Canvas idle({20, 20}, 2);
  // Even a value of 1 leaves an idle push undrawn.
  idle.draw(push, {0, 0, 20, 20}, with_value(1));
  EXPECT_TRUE(idle.untouched());

  ControlState hovered;
  hovered.hovered = true;
  Canvas over({20, 20}, 2);
  over.draw(push, {0, 0, 20, 20}, hovered);
  // Written as bytes to pin the premultiplied result; the next check ties the same bytes to the
  // default colour.
  EXPECT_EQ(over.at(10, 10), (Pixel{22, 22, 22, 22}));
  EXPECT_EQ(pixel_of(colours.hovered), (Pixel{22, 22, 22, 22}));

  // Hovered stays set, so this also shows that pressed takes precedence.
  ControlState pressed = hovered;
  pressed.pressed = true;
  Canvas down({20, 20}, 2);
  down.draw(push, {0, 0, 20, 20}, pressed);
  EXPECT_EQ(down.at(10, 10), pixel_of(colours.pressed));
}

TEST(Field, OutlinesOnePhysicalPixelInsideTheRectAndDrawsTheChevron) {
  const FieldColours colours;
  Field field;
  // At scale 4 the box starts a quarter logical pixel in; the rect starts at 1.
  Canvas canvas({102, 22}, 4);
  canvas.draw(field, {1, 1, 100, 20}, {});
  // The rect's left edge at 1 is pixel 4 at scale 4: pixel 3 is outside, 4 holds the outline and 5
  // is already body. On the right, 101 x 4 = 404 is the first pixel outside.
  EXPECT_EQ(pixel_at(canvas.pixmap, 3, 40), CLEAR);
  EXPECT_GT(pixel_at(canvas.pixmap, 4, 40).a, 0);
  EXPECT_EQ(pixel_at(canvas.pixmap, 5, 40), pixel_of(colours.body));
  EXPECT_EQ(pixel_at(canvas.pixmap, 404, 40), CLEAR);
  EXPECT_GT(pixel_at(canvas.pixmap, 403, 40).a, 0);
  // The chevron: a 16 box at the right end, centre (93, 11), arm 2.88, its point at y 12.44.
  EXPECT_EQ(canvas.at(93, 12), pixel_of(colours.chevron));
  // Level with the raised ends of the arms but midway between them, so the body shows: the chevron
  // points down.
  EXPECT_EQ(canvas.at(93, 9.5f), pixel_of(colours.body));

  ControlState hot;
  hot.hovered = true;
  Canvas lit({102, 22}, 4);
  lit.draw(field, {1, 1, 100, 20}, hot);
  EXPECT_EQ(lit.at(30, 10), pixel_of(colours.body_hot));
}

TEST(Bat, ShowsTheLeverUpDownOrTheMiddleDot) {
  const BatColours colours;
  const Pixel lever = pixel_of(colours.lever);
  const Pixel body = pixel_of(colours.body);
  // A 40 x 40 bat: r = 20, body radius 9, lever 4.4 wide and 17 long, middle dot 3.52.
  struct Case {
    float value;
    std::uint16_t steps;
    Pixel above, centre_above, below;  // at y 6, y 14 and y 34 on the centre line
  };
  // With two steps the lever is up from 0.5. With three, the middle lies strictly between 0.25 and
  // 0.75, and both limits belong to the outer positions; rounding 2 x 0.25 half up would give the
  // middle instead.
  const std::vector<Case> cases{
      {1, 2, lever, lever, CLEAR},
      {0.5f, 2, lever, lever, CLEAR},
      {0.49f, 2, CLEAR, body, lever},
      {0.5f, 3, CLEAR, body, CLEAR},
      {0.74f, 3, CLEAR, body, CLEAR},
      {0.26f, 3, CLEAR, body, CLEAR},
      {0.75f, 3, lever, lever, CLEAR},
      {0.25f, 3, CLEAR, body, lever},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << ", " << c.steps << " steps");
    ControlState state = with_value(c.value);
    state.steps = c.steps;
    Bat bat;
    Canvas canvas({40, 40}, 2);
    canvas.draw(bat, {0, 0, 40, 40}, state);
    EXPECT_EQ(canvas.at(20, 6), c.above);
    EXPECT_EQ(canvas.at(20, 14), c.centre_above);
    EXPECT_EQ(canvas.at(20, 34), c.below);
    // The centre has the lever's colour in every position, from the lever's own end or from the
    // dot.
    EXPECT_EQ(canvas.at(20, 20), lever);
    // Five to the side is beyond the lever's half width of 2.2 but within the body's radius of 9.
    EXPECT_EQ(canvas.at(25, 20), body);
  }
  ControlState pressed = with_value(1);
  pressed.pressed = true;
  Bat bat;
  Canvas canvas({40, 40}, 2);
  canvas.draw(bat, {0, 0, 40, 40}, pressed);
  EXPECT_EQ(canvas.at(20, 6), pixel_of(colours.lever_pressed));
}

TEST(Blank, DrawsNothing) {
  Blank blank;
  Canvas canvas({20, 20}, 1);
  canvas.draw(blank, {0, 0, 20, 20}, with_value(1));
  EXPECT_TRUE(canvas.untouched());
  EXPECT_FALSE(blank.draws_dimmed());
}

}  // namespace
