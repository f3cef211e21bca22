// PresetField: what it copies from the session and when it asks to be redrawn, and what it
// draws in the theme's colours: the box, the arrows, the text and the modified mark.

#include "editor/preset_field.h"

#include <gtest/gtest.h>

#include <array>

#include "editor/editor_state.h"
#include "editor/fake_link.h"
#include "editor/panels/theme.h"
#include "editor/inert_binding.h"

namespace quillframe {
namespace {

using testing::FakeLink;
using testing::LinkRecord;

constexpr std::array<ParamSpec, 1> TABLE = {ParamSpec::continuous("Gain", 0, 1, 0).id(1)};
constexpr std::array<Control, 1> CONTROLS = {{{{0, 0, 160, 20}, "preset", nullptr, ControlKind::preset(), 0}}};
constexpr Layout LAYOUT{CONTROLS, {}, {160, 20}};

EditorState make_state() {
  Bindings list;
  list.push_back(std::make_unique<testing::InertBinding>());
  return EditorState(LAYOUT, TABLE, std::move(list), std::make_unique<FakeLink>(std::make_shared<LinkRecord>()));
}

TEST(PresetField, UpdatesOnlyWhenNameFlashOrMarkChange) {
  EditorState state = make_state();
  PresetField field(lettering());
  EXPECT_FALSE(field.update(state));  // nothing yet: "Init"
  EXPECT_EQ(field.shown(), "Init");
  state.presets().name = "Pad";
  EXPECT_TRUE(field.update(state));
  EXPECT_FALSE(field.update(state));
  EXPECT_EQ(field.shown(), "Pad");
  state.presets().modified = true;
  EXPECT_TRUE(field.update(state));
  EXPECT_TRUE(field.modified());
  state.flash_preset("Saved \u201cPad\u201d");
  EXPECT_TRUE(field.update(state));
  EXPECT_EQ(field.shown(), "Saved \u201cPad\u201d");
  state.presets().comment = "not shown";
  EXPECT_FALSE(field.update(state));
}

// How many opaque pixels of the columns x0..x1 are nearer the colour than the field's body
// (anti-aliased strokes reach the colour only part of the way).
int count_colour(const Pixmap& pixmap, int x0, int x1, ThemeColour colour, ThemeColour body = {24, 24, 27, 255}) {
  const auto distance = [](const Pixel& p, ThemeColour c) {
    return std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b);
  };
  PixelAccess pixels(pixmap);
  int found = 0;
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = x0; x < x1; ++x) {
      const Pixel p = pixels.get(x, y);
      if (p.a == 255 && distance(p, colour) < distance(p, body)) ++found;
    }
  }
  return found;
}

Pixmap draw(PresetField& field, const Theme& theme) {
  Pixmap pixmap = std::move(*Pixmap::create(160, 20));
  theme::with(theme, [&] { field.draw(pixmap, {0, 0, 160, 20}, uniform_transform(1), ControlState{}); });
  return pixmap;
}

TEST(PresetField, DrawsInTheThemesColoursWithTheMarkLeftOfTheRightArrow) {
  Theme theme;
  theme[Theme::BACKGROUND] = {10, 40, 200, 255};
  theme[Theme::TEXT] = {250, 250, 20, 255};
  EditorState state = make_state();
  PresetField field(lettering());
  state.presets().name = "Pad";
  field.update(state);
  const Pixmap plain = draw(field, theme);
  EXPECT_GT(count_colour(plain, 20, 140, theme[Theme::BACKGROUND], theme[Theme::TEXT]), 1000);
  EXPECT_GT(count_colour(plain, 0, 16, theme[Theme::TEXT], theme[Theme::BACKGROUND]), 0);     // left arrow
  EXPECT_GT(count_colour(plain, 144, 160, theme[Theme::TEXT], theme[Theme::BACKGROUND]), 0);  // right arrow
  EXPECT_GT(count_colour(plain, 18, 40, theme[Theme::TEXT], theme[Theme::BACKGROUND]), 0);    // the name, from 2 px past the arrow
  EXPECT_EQ(count_colour(plain, 136, 144, theme[Theme::TEXT], theme[Theme::BACKGROUND]), 0);

  state.presets().modified = true;
  field.update(state);
  const Pixmap marked = draw(field, theme);
  EXPECT_GT(count_colour(marked, 136, 144, theme[Theme::TEXT], theme[Theme::BACKGROUND]), 0);  // "*" in the 8 px before the arrow

  state.flash_preset("Imported");
  field.update(state);
  const Pixmap flashed = draw(field, theme);
  EXPECT_EQ(count_colour(flashed, 136, 144, theme[Theme::TEXT], theme[Theme::BACKGROUND]), 0);  // a flash shows no mark
}

TEST(PresetField, LongNamesStopAtTheRightArrow) {
  Theme theme;
  theme[Theme::TEXT] = {250, 250, 20, 255};
  EditorState state = make_state();
  PresetField field(lettering());
  state.presets().name = std::string(80, 'W');
  field.update(state);
  const Pixmap pixmap = draw(field, theme);
  EXPECT_GT(count_colour(pixmap, 100, 144, theme[Theme::TEXT]), 0);
  // Right of the right arrow's chevron only the arrow is drawn: nothing at its far edge.
  EXPECT_EQ(count_colour(pixmap, 155, 160, theme[Theme::TEXT]), 0);
}

}  // namespace
}  // namespace quillframe
