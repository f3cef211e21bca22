// Where tooltips go (under the control, above it near the bottom, held inside the faceplate),
// how they look, and what a drop-down field shows for its parameter's value.

#include "editor/tip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/dropdown_field.h"
#include "ui/pixmap.h"
#include "ui/text.h"

namespace quillframe {
namespace {

// Compares tip boxes with sizes worked out from the same lettering the tips use, so the expected
// numbers follow the font. Two helpers give the bare text width and the box height; the cases add
// gaps, margins and padding by hand, and the drawing tests sample single pixels of a rendered
// pixmap. The drop-down tests feed in hand-made ControlState values and check which choice is
// shown and where a long label ends.
constexpr Size FACEPLATE{1290, 150};

// The text alone; a box is 12 wider, 6 on each side.
float text_width(const std::string& text, float scale) {
  return lettering().text()->width(lettering().face(), text, Tip::TEXT_SIZE, scale);
}

float tip_height() {
  const LineMetrics m = lettering().face().line_metrics(Tip::TEXT_SIZE);
  // The descent counts as negative below the baseline, so subtracting it adds its depth; 6 is the
  // padding.
  return m.ascent - m.descent + 6;
}

TEST(Tip, PlacementUnderAboveAndInsideTheFaceplate) {
  struct Case {
    const char* what;
    std::string text;
    Rect anchor;
    float x;  // NaN: centred on the anchor
    float y;
  };
  const float h = tip_height();
  ASSERT_GT(h, 15);
  ASSERT_LT(h, 22);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The gap to the anchor is 4 and the margin to the faceplate 2. An anchor ending at 84 puts the
  // tip at 88. One from 10 to 145 leaves no room: below would start at 149 and above at 6 - h,
  // which is negative, so the tip is held at 2. Ending exactly on the lower margin still counts as
  // fitting.
  const std::vector<Case> cases = {
      {"room below", "Gain  0.0 dB", {100, 20, 64, 64}, nan, 20 + 64 + 4},
      {"exactly room below", "Gain  0.0 dB", {100, 150 - 2 - h - 4 - 40, 64, 40}, nan, 150 - 2 - h},
      {"near the bottom", "Gain  0.0 dB", {100, 60, 64, 64}, nan, 60 - 4 - h},
      {"at the top and the bottom", "Gain  0.0 dB", {100, 10, 64, 135}, nan, 2},
      {"far right", "Mix  100 %", {1260, 20, 30, 30}, 1290 - 2 - (text_width("Mix  100 %", 1) + 12), 54},
      {"far left", "Mix  100 %", {0, 20, 4, 30}, 2, 54},
      {"wider than the faceplate", std::string(400, 'W'), {600, 20, 30, 30}, 2, 54},
  };
  for (const Case& c : cases) {
    const Tip tip(c.text, c.anchor, lettering(), FACEPLATE, 1);
    const Rect r = tip.rect();
    EXPECT_FLOAT_EQ(r.width, text_width(c.text, 1) + 12) << c.what;
    EXPECT_FLOAT_EQ(r.height, h) << c.what;
    EXPECT_FLOAT_EQ(r.y, c.y) << c.what;
    // NaN cannot be found by comparison, hence isnan. In the far right case the centre would be
    // 1275, too close to the edge, so that row gives the held position instead.
    const float x = std::isnan(c.x) ? c.anchor.x + c.anchor.width / 2 - r.width / 2 : c.x;
    EXPECT_FLOAT_EQ(r.x, x) << c.what;
    EXPECT_FLOAT_EQ(tip.pen().x, r.x + 6) << c.what;
  }
  // The left margin wins over the right one, so the start of the text stays visible.
  EXPECT_GT(Tip(std::string(400, 'W'), {600, 20, 30, 30}, lettering(), FACEPLATE, 1).rect().width, 1290)
      << "a tip wider than the faceplate overhangs on the right";
}

TEST(Tip, AFlashLabelSitsCentredNearTheBottom) {
  const Tip label = Tip::flash("Saved \u201cWarm\u201d", lettering(), FACEPLATE, 2);
  const Rect r = label.rect();
  // Half of the faceplate's 1290.
  EXPECT_FLOAT_EQ(r.x + r.width / 2, 645);
  EXPECT_FLOAT_EQ(r.y + r.height, 150 - 8);
  // Measured at scale 2 like the label itself, as the text width is taken per scale.
  EXPECT_FLOAT_EQ(r.width, text_width("Saved \u201cWarm\u201d", 2) + 12);
}

TEST(Tip, DrawsABoxInThePanelColoursWithItsText) {
  Tip tip("Gamma  1.00", {100, 20, 64, 64}, lettering(), FACEPLATE, 1);
  Pixmap target = std::move(*Pixmap::create(300, 150));
  tip.draw(target, uniform_transform(1));
  const Rect r = tip.rect();
  // Three pixels in is still padding, because the text starts at 6.
  const auto inside = pixel_at(target, static_cast<int>(r.x + 3), static_cast<int>(r.y + r.height / 2));
  EXPECT_EQ(inside, (Pixel{24, 24, 27, 255})) << "the panel background, left of the text";
  const auto outside = pixel_at(target, static_cast<int>(r.x + r.width + 2), static_cast<int>(r.y + 2));
  // Alpha 0 is the untouched pixmap, so nothing was drawn beyond the box.
  EXPECT_EQ(outside.a, 0);
  int lit = 0;  // text pixels: brighter than the box
  for (int x = static_cast<int>(r.x + 6); x < static_cast<int>(r.x + r.width - 6); ++x) {
    for (int y = static_cast<int>(r.y + 3); y < static_cast<int>(r.y + r.height - 3); ++y) {
      // The box has a green of 24, so only pixels well covered by a letter get past 120.
      if (pixel_at(target, x, y).g > 120) ++lit;
    }
  }
  EXPECT_GT(lit, 40);
}

constexpr std::array<std::string_view, 3> SHAPES = {"Sine", "Saw", "Square"};

TEST(DropDownField, ShowsTheChoiceOfTheValue) {
  struct Case {
    ParamSpec spec;
    float value;
    std::optional<std::size_t> shown;
  };
  // Three labels spread over 0 to 1, so the index is the value times 2, rounded: 0.74 gives 1.48
  // and shows 1, 0.75 gives 1.5 and shows 2. NaN falls back to the first choice and 7 is held at
  // the last.
  const std::vector<Case> cases = {
      {ParamSpec::stepped("Shape", SHAPES, 0), 0.5f, 1},
      {ParamSpec::stepped("Shape", SHAPES, 0), 1.0f, 2},
      {ParamSpec::stepped("Shape", SHAPES, 0), 0.74f, 1},
      {ParamSpec::stepped("Shape", SHAPES, 0), 0.75f, 2},
      {ParamSpec::stepped("Shape", SHAPES, 0), std::numeric_limits<float>::quiet_NaN(), 0},
      {ParamSpec::stepped("Shape", SHAPES, 0), 7.0f, 2},
      {ParamSpec::toggle("Power", 0), 0.0f, 0},
      {ParamSpec::toggle("Power", 0), 1.0f, 1},
      {ParamSpec::continuous("Level", 0, 10, 5), 0.5f, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto choices = choices_of(c.spec);
    ControlState state;
    state.value = c.value;
    // Zero steps marks a parameter without choices, which is why Level shows nothing.
    state.steps = c.spec.kind == ParamKind::Continuous ? 0 : static_cast<std::uint16_t>(c.spec.labels.size());
    EXPECT_EQ(DropDownField::shown_choice(state, choices.size()), c.shown) << c.spec.name << " at " << c.value;
  }
  const auto toggle = choices_of(ParamSpec::toggle("Power", 0));
  ASSERT_EQ(toggle.size(), 2u);
  EXPECT_EQ(toggle[0], "Off");
  EXPECT_EQ(toggle[1], "On");
  EXPECT_TRUE(choices_of(ParamSpec::continuous("Level", 0, 10, 5)).empty());
}

TEST(DropDownField, TheTextStopsShortOfTheChevron) {
  const std::array<std::string_view, 1> long_label = {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"};
  DropDownField field(long_label, lettering());
  Pixmap target = std::move(*Pixmap::create(120, 30));
  ControlState state;
  state.steps = 1;
  field.draw(target, {0, 0, 100, 20}, uniform_transform(1), state);
  // Just left of the chevron's 16-pixel square: the text; inside it beside the chevron: the body.
  int text_pixels = 0;
  for (int y = 4; y < 16; ++y) {
    // Columns 80 and 86 lie on either side of the square's left edge, so together they pin down
    // where the label is cut.
    if (pixel_at(target, 80, y).r > 120) ++text_pixels;
    EXPECT_LT(pixel_at(target, 86, y).r, 120) << "row " << y << " beside the chevron";
  }
  // Which rows a W crosses at column 80 depends on the font, so one is enough; with no check at
  // all, a field that drew no text would pass.
  EXPECT_GT(text_pixels, 0);
}

}  // namespace
}  // namespace quillframe
