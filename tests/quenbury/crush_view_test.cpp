// The faceplate's curve display: the sine and the crushed sine placed in the view's rect, the
// curve drawn on the sine when the settings leave the signal alone, and redraws only for the
// seven parameters it reads.

#include "quenbury/crush_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "editor/editor_state.h"
#include "editor/fake_link.h"
#include "model/host_update.h"
#include "quenbury/editor_definition.h"
#include "quenbury/layout.h"
#include "quenbury/params.h"

namespace quenbury {
namespace {

using quillframe::HostUpdate;
using quillframe::Pixel;
using quillframe::Pixmap;
using quillframe::Rect;

constexpr Rect DISPLAY = CONTROLS[control::DISPLAY].rect;  // 150 x 74

quillframe::EditorState make_state() {
  return state(std::make_unique<quillframe::testing::FakeLink>(std::make_shared<quillframe::testing::LinkRecord>()));
}

void set(quillframe::EditorState& editor, std::size_t param, float value) {
  editor.handle_host(HostUpdate{HostUpdate::Param{static_cast<std::uint32_t>(param), value}});
}

// Gain, Auto Gain, Gamma, Bit Depth, Smoothing, Crush Mode, Mix.
constexpr CrushValues DEFAULTS = {0, 0, 0, 4, 0, 0, 100};

CrushValues with(CrushValues values, std::size_t i, float v) {
  values[i] = v;
  return values;
}

TEST(CrushView, PlacesOnePointPerLogicalPixelOfTheInnerWidth) {
  const CrushViewLines lines = crush_view_lines(DEFAULTS, DISPLAY, 5);
  ASSERT_EQ(lines.dry.size(), 140u);
  ASSERT_EQ(lines.curve.size(), 140u);
  const float centre = DISPLAY.y + 5 + 32;  // half height (74 - 10) / 2
  EXPECT_EQ(lines.centre_start.x, DISPLAY.x + 5);
  EXPECT_EQ(lines.centre_end.x, DISPLAY.x + 145);
  EXPECT_EQ(lines.centre_start.y, centre);
  EXPECT_EQ(lines.dry.front().x, DISPLAY.x + 5);
  EXPECT_EQ(lines.dry.back().x, DISPLAY.x + 145);
  // One full cycle at unit height: up in the first half (y smaller), down in the second.
  const auto highest = std::min_element(lines.dry.begin(), lines.dry.end(),
                                        [](auto a, auto b) { return a.y < b.y; });
  EXPECT_NEAR(highest->y, centre - 32, 0.01);
  EXPECT_LT(highest - lines.dry.begin(), 70);
  EXPECT_GT(lines.dry[105].y, centre + 31);

  // Narrow views still get a line of two points.
  EXPECT_EQ(crush_view_lines(DEFAULTS, {0, 0, 8, 20}, 5).dry.size(), 2u);
}

TEST(CrushView, SettingsThatLeaveTheSignalAloneDrawTheCurveOnTheSine) {
  const CrushValues unchanged[] = {
      with(DEFAULTS, 4, 100),                                 // full smoothing: no steps at all
      with(with(with(with(DEFAULTS, 3, 1), 2, 0.7f), 0, 14), 6, 0),  // 1 bit, gamma 5, +14 dB, dry only
      with(with(with(DEFAULTS, 1, 1), 5, 1), 6, 0),           // auto gain, symmetric, dry only
  };
  for (const CrushValues& values : unchanged) {
    const crusher::CycleSettings settings = cycle_settings(values);
    for (const auto& p : crusher::crush_cycle(settings, 140)) EXPECT_NEAR(p.curve, p.dry, 1e-6);
    // So every point of the curve falls in the same pixel row as the sine's at every zoom.
    const CrushViewLines lines = crush_view_lines(values, DISPLAY, 5);
    for (const float scale : {0.75f, 1.0f, 1.25f, 1.5f, 2.0f}) {
      for (std::size_t i = 0; i < lines.dry.size(); ++i) {
        EXPECT_EQ(std::floor(lines.curve[i].y * scale), std::floor(lines.dry[i].y * scale)) << i << " at " << scale;
      }
    }
  }
  // A plain crush does not: the steps move the curve off the sine.
  const CrushViewLines crushed = crush_view_lines(with(DEFAULTS, 3, 2), DISPLAY, 5);
  float largest = 0;
  for (std::size_t i = 0; i < crushed.dry.size(); ++i) {
    largest = std::fmax(largest, std::fabs(crushed.curve[i].y - crushed.dry[i].y));
  }
  EXPECT_GT(largest, 3);
}

TEST(CrushView, ReadsItsSettingsFromTheValues) {
  const crusher::CycleSettings s = cycle_settings({6, 1, -0.5f, 7.5f, 30, 1, 40});
  EXPECT_EQ(s.gain_db, 6);
  EXPECT_TRUE(s.auto_gain);
  EXPECT_EQ(s.gamma_knob, -0.5f);
  EXPECT_EQ(s.bit_depth, 7.5f);
  EXPECT_EQ(s.smoothing_percent, 30);
  EXPECT_TRUE(s.symmetric);
  EXPECT_EQ(s.mix_percent, 40);
  EXPECT_FALSE(cycle_settings({0, 0.49f, 0, 4, 0, 0.49f, 100}).auto_gain);
  EXPECT_TRUE(cycle_settings({0, 0.5f, 0, 4, 0, 0.5f, 100}).symmetric);
}

TEST(CrushView, RedrawsForItsSevenParametersOnly) {
  quillframe::EditorState editor = make_state();
  CrushView view;
  EXPECT_FALSE(view.values().has_value());
  EXPECT_TRUE(view.update(editor));  // the first update always draws
  EXPECT_FALSE(view.update(editor));
  EXPECT_EQ(*view.values(), DEFAULTS);

  struct Change {
    std::size_t param;
    float value;
    bool redraws;
  };
  const Change changes[] = {
      {param::STEREO, 0, false}, {param::DECAY, 900, false}, {param::DETECT, 0, false},
      {param::GAIN, 6, true},    {param::AUTO_GAIN, 1, true}, {param::GAMMA, 0.3f, true},
      {param::BIT_DEPTH, 9, true}, {param::SMOOTHING, 12, true}, {param::CRUSH_MODE, 1, true},
      {param::MIX, 55, true},
  };
  for (const Change& c : changes) {
    set(editor, c.param, c.value);
    EXPECT_EQ(view.update(editor), c.redraws) << PARAMS[c.param].name;
    EXPECT_FALSE(view.update(editor)) << PARAMS[c.param].name;
  }
  EXPECT_EQ(*view.values(), (CrushValues{6, 1, 0.3f, 9, 12, 1, 55}));
}

TEST(CrushViewDeathTest, AParameterPastTheModelStops) {
  quillframe::EditorState editor = make_state();
  CrushViewLook look = CRUSH_VIEW;
  look.parameters[6] = 10;
  CrushView view(look);
  EXPECT_DEATH(view.update(editor), "crush view");
}

Pixmap draw_view(CrushView& view) {
  std::optional<Pixmap> pixmap = Pixmap::create(150, 74);
  // The control drawn at its own origin: the transform moves it to the pixmap's corner.
  view.draw(*pixmap, DISPLAY, quillframe::uniform_transform(1, -DISPLAY.x, -DISPLAY.y), {});
  return std::move(*pixmap);
}

int brightness(Pixel p) { return p.r + p.g + p.b; }

TEST(CrushView, DrawsOnlyTheBackgroundUntilItHasValues) {
  CrushView view;
  const Pixmap pixmap = draw_view(view);
  for (int y = 0; y < 74; y += 7) {
    for (int x = 0; x < 150; x += 7) ASSERT_EQ(quillframe::pixel_at(pixmap, x, y), (Pixel{169, 184, 114, 255}));
  }
}

TEST(CrushView, DrawsTheCurveDarkestWhereTheLinesPutIt) {
  quillframe::EditorState editor = make_state();
  set(editor, param::BIT_DEPTH, 2);
  CrushView view;
  ASSERT_TRUE(view.update(editor));
  const Pixmap pixmap = draw_view(view);
  EXPECT_EQ(quillframe::pixel_at(pixmap, 2, 2), (Pixel{169, 184, 114, 255}));  // inside the inset: background
  const CrushViewLines lines = crush_view_lines(*view.values(), {0, 0, 150, 74}, 5);
  // In each column away from the steps' risers the darkest pixel is the curve's row.
  int checked = 0;
  for (std::size_t i = 1; i + 1 < lines.curve.size(); ++i) {
    if (lines.curve[i - 1].y != lines.curve[i].y || lines.curve[i + 1].y != lines.curve[i].y) continue;
    const int x = static_cast<int>(lines.curve[i].x);
    int darkest = 0;
    for (int y = 1; y < 74; ++y) {
      if (brightness(quillframe::pixel_at(pixmap, x, y)) < brightness(quillframe::pixel_at(pixmap, x, darkest))) {
        darkest = y;
      }
    }
    EXPECT_NEAR(darkest, lines.curve[i].y, 1.0) << "column " << x;
    EXPECT_EQ(quillframe::pixel_at(pixmap, x, darkest).a, 255);
    ++checked;
  }
  EXPECT_GT(checked, 40);
}

bool same_pixels(const Pixmap& a, const Pixmap& b) {
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (quillframe::pixel_at(a, x, y) != quillframe::pixel_at(b, x, y)) return false;
    }
  }
  return true;
}

// A view drawn again after its values changed draws what a new view of those values draws.
TEST(CrushView, ADrawAfterAnUpdateShowsTheNewValues) {
  quillframe::EditorState editor = make_state();
  CrushView view;
  ASSERT_TRUE(view.update(editor));
  const Pixmap before = draw_view(view);
  set(editor, param::BIT_DEPTH, 2);
  ASSERT_TRUE(view.update(editor));
  CrushView fresh;
  ASSERT_TRUE(fresh.update(editor));
  const Pixmap expected = draw_view(fresh);
  EXPECT_FALSE(same_pixels(before, expected));
  EXPECT_TRUE(same_pixels(draw_view(view), expected));
}

TEST(CrushView, TheProductsDisplayIsACrushView) {
  const quillframe::EditorState editor = make_state();
  const auto factories = editor.widgets();
  ASSERT_EQ(factories.size(), 1u);
  EXPECT_EQ(factories[0].first, control::DISPLAY);
  const auto widget = factories[0].second(editor);
  EXPECT_NE(dynamic_cast<const CrushView*>(widget.get()), nullptr);
}

}  // namespace
}  // namespace quenbury
