// Sprite widgets: which layer each shows for a value, how layers are placed, turned and clipped,
// the scale they are drawn at, and how controls get their widgets.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "pixmap_fixture.h"
#include "skin_fixture.h"
#include "ui/bat.h"
#include "ui/blank.h"
#include "ui/fader.h"
#include "ui/field.h"
#include "ui/knob.h"
#include "ui/lamp.h"
#include "ui/meter.h"
#include "ui/push.h"
#include "ui/scope.h"
#include "ui/sprite_fader.h"
#include "ui/sprite_knob.h"
#include "ui/sprite_switch.h"
#include "ui/tab.h"
#include "ui/widget_for.h"

using namespace quillframe;
using test::LayerSpec;
using test::solid_layer;
using test::Straight;
using test::TestSkin;

namespace {

// A pixel with no ink. `draw` fills its canvas with this, so finding it afterwards shows that the
// widget painted nothing there.
constexpr Pixel CLEAR{0, 0, 0, 0};

// Distinct opaque colours for layers 0, 1, 2, ...
constexpr std::array<Straight, 8> LAYER_COLOURS{{
    {200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {200, 200, 0, 255},
    {0, 200, 200, 255}, {200, 0, 200, 255}, {100, 100, 100, 255}, {250, 250, 250, 255},
}};

// Copies the channels unchanged, which works only because every palette colour has alpha 255:
// straight and premultiplied values are then the same. A translucent palette entry would need
// converting here.
Pixel layer_pixel(std::size_t n) {
  const Straight c = LAYER_COLOURS[n];
  return {c.r, c.g, c.b, c.a};
}

// Layer i gets palette colour i, so the number `shown_layer` returns is the layer's own index. `n`
// can be at most 8, the palette's size, as the index is not checked.
std::vector<LayerSpec> solid_layers(std::size_t n, Size size) {
  std::vector<LayerSpec> layers;
  for (std::size_t i = 0; i < n; ++i) layers.push_back(solid_layer(size, LAYER_COLOURS[i]));
  return layers;
}

// The layer that shows through at the centre of a drawn 16 x 16 control.
std::size_t shown_layer(const Pixmap& pixmap, int x, int y) {
  // The match is exact, so sample points have to lie where one layer covers the whole pixel; a
  // blended edge pixel matches no palette entry.
  const Pixel p = pixel_at(pixmap, x, y);
  for (std::size_t n = 0; n < LAYER_COLOURS.size(); ++n) {
    if (p == layer_pixel(n)) return n;
  }
  // Outside the palette's 0 to 7, so a clear or blended pixel fails a comparison with any real
  // layer number.
  return 99;
}

ControlState with_value(float value) {
  ControlState state;
  state.value = value;
  return state;
}

// `rect` and `canvas` are in logical pixels, but the returned pixmap is read in physical ones. A
// 20 x 100 canvas at scale 4 becomes 80 x 400, and logical (10, 20) is read at (40, 80).
Pixmap draw(Widget& widget, Rect rect, const ControlState& state, Size canvas, float scale = 1) {
  Pixmap pixmap = test::solid_pixmap(static_cast<int>(canvas.width * scale), static_cast<int>(canvas.height * scale),
                                     CLEAR);
  widget.draw(pixmap, rect, uniform_transform(scale), state);
  return pixmap;
}

TEST(SpriteKnob, RidgeFrameFollowsTheAngleWithinThePeriod) {
  // The product's knob: sweep 270, period 15, seven layers; ridge views 2.5 degrees apart.
  struct Case {
    float value;
    // An index into the skin's layers. Layer 0 is the indicator, so the views run from 1 to 6.
    std::size_t frame;
  };
  // The angle is (value - 0.5) x 270, and six views share the 15 degree period. The expected frame
  // is 1 + round(angle within the period / 2.5) mod 6: 7.5 degrees gives 3 and so frame 4, 14
  // degrees gives 5.6, which rounds to 6 and wraps to frame 1. Both ends of the sweep, -135 and
  // 135, are whole numbers of periods, hence frame 1.
  const std::vector<Case> cases{
      {0.5f, 1},                     // angle 0
      {0.5f + 2.5f / 270, 2},        {0.5f + 7.5f / 270, 4},  // halfway through the period
      {0.5f + 12.5f / 270, 6},       {0.5f + 14 / 270.0f, 1},  // rounds to 6 views on: wraps to 1
      {0.5f - 2.5f / 270, 6},        // negative angles count from the period's end
      {0.5f - 7.5f / 270, 4},        {0, 1},  {1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value);
    EXPECT_EQ(SpriteKnob::ridge_frame(c.value, 270, 15, 7), c.frame);
  }
}

// A 16 x 16 knob skin whose layer 0 is a marker in the top-middle 4 x 4 cells, transparent
// elsewhere, over solid body views.
LayerSpec marker_layer() {
  // Row-major, starting fully transparent so that the view beneath shows everywhere but under the
  // marker.
  std::vector<Straight> pixels(16 * 16, Straight{0, 0, 0, 0});
  for (int y = 0; y < 4; ++y) {
    for (int x = 6; x < 10; ++x) pixels[y * 16 + x] = LAYER_COLOURS[0];
  }
  // The pixel list is not empty, so the image's `colour` is left at its default and not used.
  return {{16, 16}, {{1, 16, 16, pixels}}};
}

// The marker takes palette colour 0 and body i takes colour i, which keeps colour numbers equal to
// layer numbers. `bodies` can be at most 7.
std::vector<LayerSpec> knob_layers(std::size_t bodies) {
  std::vector<LayerSpec> layers{marker_layer()};
  for (std::size_t i = 1; i <= bodies; ++i) layers.push_back(solid_layer({16, 16}, LAYER_COLOURS[i]));
  return layers;
}

TEST(SpriteKnob, DrawsTheRidgeViewUnderTheTurnedIndicator) {
  // Declared before the cache and the widget so that it is destroyed after them; the skin's images
  // are reached through pointers into this object.
  TestSkin skin("ridged", knob_layers(6), 270, 15);
  SkinCache cache;
  SpriteKnob knob(cache.get(skin.skin()));
  // The control's centre is (12, 12), with a 4 pixel margin all round for spotting paint outside
  // it. Upright, the marker covers x 10 to 13 and y 4 to 7.
  const Rect rect{4, 4, 16, 16};

  const Pixmap centred = draw(knob, rect, with_value(0.5f), {24, 24});
  EXPECT_EQ(shown_layer(centred, 12, 6), 0u);   // the marker, straight up
  EXPECT_EQ(shown_layer(centred, 18, 12), 1u);  // ridge view 1 around it
  EXPECT_EQ(shown_layer(centred, 12, 18), 1u);

  // A quarter turn clockwise (angle 90, a whole number of periods): the marker is at 3 o'clock.
  const Pixmap quarter = draw(knob, rect, with_value(0.5f + 90.0f / 270), {24, 24});
  // Turned about (12, 12), the marker now covers x 16 to 19 and y 10 to 13. The two sample points
  // have swapped roles since the centred drawing.
  EXPECT_EQ(shown_layer(quarter, 18, 12), 0u);
  EXPECT_EQ(shown_layer(quarter, 12, 6), 1u);

  const Pixmap halfway = draw(knob, rect, with_value(0.5f + 7.5f / 270), {24, 24});
  // 7.5 degrees is three views on from view 1. The sample is at the bottom, well away from the
  // marker, which has turned only slightly from the top.
  EXPECT_EQ(shown_layer(halfway, 12, 18), 4u);
  EXPECT_EQ(pixel_at(halfway, 2, 2), CLEAR);  // nothing outside the control
}

// With a period of 0 the number of layers decides the behaviour: four are frames of a strip, while
// two are a body with a turning layer above it.
TEST(SpriteKnob, WithoutAPeriodIsAFilmStripOrATurningTopLayer) {
  TestSkin strip("strip", solid_layers(4, {16, 16}), 270, 0);
  SkinCache cache;
  SpriteKnob film(cache.get(strip.skin()));
  // The strip's frame is round(value x 3): 0.16 gives 0.48 and stays at 0, 0.17 gives 0.51 and
  // moves to 1, 0.5 gives 1.5 and rounds up to 2. A value of 3 is held at the last frame.
  for (const auto& [value, layer] : std::vector<std::pair<float, std::size_t>>{
           {0, 0}, {0.16f, 0}, {0.17f, 1}, {0.5f, 2}, {1, 3}, {3, 3}}) {
    EXPECT_EQ(shown_layer(draw(film, {0, 0, 16, 16}, with_value(value), {16, 16}), 8, 8), layer) << value;
  }

  // Two layers: a still body and layer 1 turning over it (here a marker at the top).
  std::vector<LayerSpec> layers{solid_layer({16, 16}, LAYER_COLOURS[2]), marker_layer()};
  TestSkin turning("turning", layers, 270, 0);
  SpriteKnob knob(cache.get(turning.skin()));
  const Pixmap up = draw(knob, {0, 0, 16, 16}, with_value(0.5f), {16, 16});
  EXPECT_EQ(shown_layer(up, 8, 2), 0u);  // the marker's colour is layer 0's in the palette
  // The result is a palette number, not a layer index: the body is this skin's layer 0 but is
  // painted in colour 2.
  EXPECT_EQ(shown_layer(up, 14, 8), 2u);
  const Pixmap right = draw(knob, {0, 0, 16, 16}, with_value(0.5f + 90.0f / 270), {16, 16});
  EXPECT_EQ(shown_layer(right, 14, 8), 0u);
}

TEST(SpriteSwitch, PicksOneLayerPerPosition) {
  struct Case {
    float value;
    std::size_t layers;
    std::size_t frame;
  };
  // Each expected frame is round(value x steps), where steps is the layer count less one but at
  // least 1. With three layers the changes fall at 0.25 and 0.75; with five, 0.5 x 4 gives 2. One
  // layer still has two positions, so 0.7 asks for frame 1, which such a skin does not hold.
  const std::vector<Case> cases{
      {0.49f, 2, 0}, {0.5f, 2, 1}, {1, 2, 1},    {0, 2, 0},     {0.7f, 1, 1},  {0.2f, 0, 0},
      {0, 3, 0},     {0.24f, 3, 0}, {0.25f, 3, 1}, {0.5f, 3, 1}, {0.74f, 3, 1}, {0.75f, 3, 2}, {1, 3, 2},
      {0.5f, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << ", " << c.layers << " layers");
    EXPECT_EQ(SpriteSwitch::frame(c.value, c.layers), c.frame);
  }
}

TEST(SpriteSwitch, ShowsTheChosenLayerAtTheControlsCorner) {
  TestSkin two("two", solid_layers(2, {10, 10}), 270, 0);
  SkinCache cache;
  SpriteSwitch button(cache.get(two.skin()));
  const Pixmap off = draw(button, {5, 5, 10, 10}, with_value(0.49f), {20, 20});
  // (5, 5) and (14, 14) are the first and last pixels of the 10 x 10 control; (4, 4) and (15, 15)
  // lie just beyond them. Together they catch a shift of one pixel either way.
  EXPECT_EQ(shown_layer(off, 5, 5), 0u);
  EXPECT_EQ(shown_layer(off, 14, 14), 0u);
  EXPECT_EQ(pixel_at(off, 4, 4), CLEAR);
  EXPECT_EQ(pixel_at(off, 15, 15), CLEAR);
  EXPECT_EQ(shown_layer(draw(button, {5, 5, 10, 10}, with_value(0.5f), {20, 20}), 10, 10), 1u);

  TestSkin three("three", solid_layers(3, {10, 10}), 270, 0);
  SpriteSwitch lever(cache.get(three.skin()));
  for (const auto& [value, layer] : std::vector<std::pair<float, std::size_t>>{{0, 0}, {0.5f, 1}, {1, 2}}) {
    EXPECT_EQ(shown_layer(draw(lever, {0, 0, 10, 10}, with_value(value), {10, 10}), 5, 5), layer);
  }
}

TEST(SpriteTab, ShowsSelectionAndWithFourLayersTheValue) {
  struct Case {
    bool selected;
    float value;
    std::size_t layers;
    std::size_t frame;
  };
  // With two or three layers the frame is 1 when selected and 0 otherwise, whatever the value.
  // With four it is 2 x selected + on, where a value of 0.5 already counts as on: selected at 0.5
  // gives 2 + 1 = 3.
  const std::vector<Case> cases{
      {false, 1, 2, 0}, {true, 0, 2, 1},  {true, 1, 3, 1},  {false, 0, 4, 0},
      {false, 0.5f, 4, 1}, {true, 0, 4, 2}, {true, 0.5f, 4, 3},
  };
  for (const Case& c : cases) {
    ControlState state = with_value(c.value);
    state.selected = c.selected;
    EXPECT_EQ(SpriteTab::frame(state, c.value, c.layers), c.frame);
  }
  TestSkin four("tab4", solid_layers(4, {10, 10}), 270, 0);
  SkinCache cache;
  SpriteTab tab(cache.get(four.skin()));
  ControlState state = with_value(1);
  state.selected = true;
  EXPECT_EQ(shown_layer(draw(tab, {0, 0, 10, 10}, state, {10, 10}), 5, 5), 3u);
}

TEST(SpriteLayers, AreDrawnFromTheDensityForTheScaleAtTheirLogicalSize) {
  // One layer stored at 1x (layer colour 0) and 2x (colour 1).
  const std::vector<LayerSpec> layers{
      {{10, 10}, {{1, 10, 10, {}, LAYER_COLOURS[0]}, {2, 20, 20, {}, LAYER_COLOURS[1]}}},
      {{10, 10}, {{1, 10, 10, {}, LAYER_COLOURS[2]}, {2, 20, 20, {}, LAYER_COLOURS[2]}}},
  };
  TestSkin skin("dense", layers, 270, 0);
  SkinCache cache;
  // A second handle on the same cached skin, kept so that the test can inspect its state after the
  // widget has drawn.
  SharedSkin shared = cache.get(skin.skin());
  SpriteSwitch widget(shared);
  // The canvas is 40 x 40 physical pixels and the control covers 10 to 29 in both directions.
  // Value 0 picks layer 0, whose colour tells which density was used.
  const Pixmap x2 = draw(widget, {5, 5, 10, 10}, with_value(0), {20, 20}, 2);
  EXPECT_EQ(shown_layer(x2, 10, 10), 1u);
  EXPECT_EQ(shown_layer(x2, 29, 29), 1u);
  EXPECT_EQ(pixel_at(x2, 9, 9), CLEAR);
  EXPECT_EQ(pixel_at(x2, 30, 30), CLEAR);
  // The borrow is a temporary that ends with this statement, so it does not affect the `in_use`
  // check that follows.
  EXPECT_EQ(shared.try_borrow().value()->wanted_scale(), 2.0f);
  EXPECT_FALSE(shared.in_use());  // held only during the draw

  // The same widget drawn again at scale 1 has to go back to the 1x image: the wanted scale
  // follows the latest draw, not the largest so far.
  const Pixmap x1 = draw(widget, {5, 5, 10, 10}, with_value(0), {20, 20}, 1);
  EXPECT_EQ(shown_layer(x1, 5, 5), 0u);
  EXPECT_EQ(shared.try_borrow().value()->wanted_scale(), 1.0f);
}

// A fader skin on a 20 x 100 control: thumb height 12; at value 0.5 the thumb is at 44 .. 56 and
// its centre at 50. Track and lit layers are full size, thumbs 20 x 12.
std::vector<LayerSpec> fader_layers(std::size_t n) {
  std::vector<LayerSpec> layers;
  for (std::size_t i = 0; i < n; ++i) {
    // The last layer is a thumb, and with four layers so is the one before it. The orders are thus
    // track, thumb; track, lit, thumb; and track, lit, thumb, dimmed thumb.
    const bool thumb = i == n - 1 || (n == 4 && i == 2);
    layers.push_back(solid_layer(thumb ? Size{20, 12} : Size{20, 100}, LAYER_COLOURS[i]));
  }
  return layers;
}

TEST(SpriteFader, DrawsTrackLitPartAndThumb) {
  struct Case {
    std::size_t layers;
    bool dimmed;
    std::size_t above, below, thumb;  // layers seen at y 30, y 80 and y 47
  };
  const std::vector<Case> cases{
      {2, false, 0, 0, 1},
      {3, false, 0, 1, 2},
      {3, true, 0, 1, 2},   // three layers: dimming is the compositor's blend
      {4, false, 0, 1, 2},
      {4, true, 0, 0, 3},   // four layers: its own dimmed thumb and no lit part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layers << " layers" << (c.dimmed ? ", dimmed" : ""));
    TestSkin skin("fader", fader_layers(c.layers), 270, 0);
    SkinCache cache;
    SpriteFader fader(cache.get(skin.skin()), false);
    ControlState state = with_value(0.5f);
    state.dimmed = c.dimmed;
    const Pixmap pixmap = draw(fader, {0, 0, 20, 100}, state, {20, 100});
    EXPECT_EQ(shown_layer(pixmap, 10, 30), c.above);
    EXPECT_EQ(shown_layer(pixmap, 10, 80), c.below);
    EXPECT_EQ(shown_layer(pixmap, 10, 47), c.thumb);
    // Depends on the number of layers alone: it holds for four layers whether or not this state is
    // dimmed.
    EXPECT_EQ(fader.draws_dimmed(), c.layers == 4);
  }
}

TEST(SpriteFader, LitPartStartsAtTheThumbCentre) {
  // Without a thumb over it (a transparent thumb layer), the lit layer shows from y 50 down.
  std::vector<LayerSpec> layers = fader_layers(3);
  // Keeps the layer count at three, so the fader still treats layer 1 as the lit part, while
  // uncovering the rows the thumb would hide.
  layers[2] = solid_layer({20, 12}, {0, 0, 0, 0});
  TestSkin skin("lit", layers, 270, 0);
  SkinCache cache;
  SpriteFader fader(cache.get(skin.skin()), false);
  const Pixmap pixmap = draw(fader, {0, 0, 20, 100}, with_value(0.5f), {20, 100});
  // The thumb travels 100 - 12 = 88, so at 0.5 its top is at 44 and its centre at 50. Row 49 is
  // the last to show the track and row 50 the first lit one.
  EXPECT_EQ(shown_layer(pixmap, 10, 49), 0u);
  EXPECT_EQ(shown_layer(pixmap, 10, 50), 1u);
  EXPECT_EQ(shown_layer(pixmap, 10, 99), 1u);
}

TEST(SpriteFader, OneLayerIsAThumbOverTheVectorSlot) {
  TestSkin skin("thumb", {solid_layer({20, 12}, LAYER_COLOURS[3])}, 270, 0);
  SkinCache cache;
  const SelectorColours colours;
  // The vector parts' colours are not in the layer palette, so they are compared through
  // `pixel_at`; `shown_layer` would return 99 for them.
  const Pixel slot{70, 70, 74, 255};
  const Pixel lit{255, 154, 46, 255};
  const Pixel tick{150, 150, 158, 255};

  SpriteFader fader(cache.get(skin.skin()), false);
  const Pixmap f = draw(fader, {0, 0, 20, 100}, with_value(0.5f), {20, 100}, 4);
  // Scale 4 puts logical (10, 20), (10, 80) and (10, 47) at (40, 80), (40, 320) and (40, 188):
  // above the thumb, below it and on it.
  EXPECT_EQ(pixel_at(f, 40, 80), slot);
  EXPECT_EQ(pixel_at(f, 40, 320), lit);
  EXPECT_EQ(shown_layer(f, 40, 188), 3u);
  EXPECT_EQ(pixel_at(f, 4, 24), CLEAR);  // no ticks on a fader
  EXPECT_FALSE(fader.draws_dimmed());

  SpriteFader selector(cache.get(skin.skin()), true);
  ControlState state = with_value(0.5f);
  state.steps = 2;
  const Pixmap s = draw(selector, {0, 0, 20, 100}, state, {20, 100}, 4);
  EXPECT_EQ(pixel_at(s, 40, 320), slot);  // nothing lit
  EXPECT_EQ(pixel_at(s, 4, 24), tick);    // the top tick at y 6
  EXPECT_EQ(shown_layer(s, 40, 188), 3u);
  // Ties the tick literal above to the default in `SelectorColours`, so that changing one without
  // the other fails here.
  EXPECT_EQ(colours.tick, Colour::from_bytes(150, 150, 158));
}

TEST(SpriteFader, SelectorModeNeverDrawsItsOwnDimming) {
  TestSkin skin("four", fader_layers(4), 270, 0);
  SkinCache cache;
  EXPECT_TRUE(SpriteFader(cache.get(skin.skin()), false).draws_dimmed());
  EXPECT_FALSE(SpriteFader(cache.get(skin.skin()), true).draws_dimmed());
}

TEST(SpriteWidgetDeathTest, LayersTheSkinLacksStop) {
  TestSkin one("one", solid_layers(1, {10, 10}), 270, 0);
  SkinCache cache;
  SpriteSwitch button(cache.get(one.skin()));
  // Value 1 asks a switch for frame 1 even when its skin has a single layer, as in the frame table
  // above. The message carries the skin's name.
  EXPECT_DEATH(draw(button, {0, 0, 10, 10}, with_value(1), {10, 10}), "skin one has no layer 1");
  TestSkin lone("lone", solid_layers(1, {10, 10}), 270, 15);
  SpriteKnob knob(cache.get(lone.skin()));
  // A period calls for an indicator and at least one ridge view, so a single layer is too few at
  // any value.
  EXPECT_DEATH(draw(knob, {0, 0, 10, 10}, with_value(0.5f), {10, 10}), "at least two layers");
}

template <class W>
bool is(const std::unique_ptr<Widget>& widget) {
  // A null widget gives false, since casting a null pointer yields null. A class derived from W
  // also passes, so this does not prove the exact type.
  return dynamic_cast<const W*>(widget.get()) != nullptr;
}

TEST(DefaultWidget, GivesEachKindItsVectorWidget) {
  EXPECT_TRUE(is<Knob>(default_widget(ControlKind::knob())));
  EXPECT_TRUE(is<Fader>(default_widget(ControlKind::fader())));
  EXPECT_TRUE(is<Selector>(default_widget(ControlKind::selector())));
  EXPECT_TRUE(is<Bat>(default_widget(ControlKind::toggle())));
  EXPECT_TRUE(is<Lamp>(default_widget(ControlKind::button())));
  EXPECT_TRUE(is<Lamp>(default_widget(ControlKind::radio(2, "mode"))));
  EXPECT_TRUE(is<Field>(default_widget(ControlKind::dropdown())));
  EXPECT_TRUE(is<Field>(default_widget(ControlKind::preset())));
  EXPECT_TRUE(is<Push>(default_widget(ControlKind::action())));
  EXPECT_TRUE(is<Scope>(default_widget(ControlKind::scope())));
  EXPECT_TRUE(is<Meter>(default_widget(ControlKind::meter())));
  EXPECT_TRUE(is<Blank>(default_widget(ControlKind::canvas())));
  EXPECT_TRUE(is<Tab>(default_widget(ControlKind::tab(1, "pages"))));
}

TEST(WidgetFor, SkinnedKindsGetSpriteWidgetsSharingOneRaster) {
  // Four layers are needed for the `draws_dimmed` checks below. The widgets are built but not
  // drawn, so it does not matter that these layers are shaped for a fader.
  TestSkin skin("any", fader_layers(4), 270, 15);
  SkinCache cache;
  const Skin* s = &skin.skin();
  // Only the kind and the skin vary between controls, so a different widget type can come from
  // nothing else.
  const auto control = [&](ControlKind kind, const Skin* with) { return Control{{0, 0, 20, 100}, "c", with, kind, 0}; };

  EXPECT_TRUE(is<Knob>(widget_for(control(ControlKind::knob(), nullptr), cache)));
  EXPECT_TRUE(is<Bat>(widget_for(control(ControlKind::toggle(), nullptr), cache)));
  // Controls without a skin must not add anything to the cache.
  EXPECT_EQ(cache.size(), 0u);

  EXPECT_TRUE(is<SpriteKnob>(widget_for(control(ControlKind::knob(), s), cache)));
  const std::unique_ptr<Widget> fader = widget_for(control(ControlKind::fader(), s), cache);
  ASSERT_TRUE(is<SpriteFader>(fader));
  // The mode is not visible in the type, as faders and selectors both get a `SpriteFader`. With
  // four layers this answer differs between the modes and so reveals which was chosen.
  EXPECT_TRUE(fader->draws_dimmed());  // not in selector mode
  const std::unique_ptr<Widget> selector = widget_for(control(ControlKind::selector(), s), cache);
  ASSERT_TRUE(is<SpriteFader>(selector));
  EXPECT_FALSE(selector->draws_dimmed());  // in selector mode
  EXPECT_TRUE(is<SpriteSwitch>(widget_for(control(ControlKind::toggle(), s), cache)));
  EXPECT_TRUE(is<SpriteSwitch>(widget_for(control(ControlKind::button(), s), cache)));
  EXPECT_TRUE(is<SpriteSwitch>(widget_for(control(ControlKind::radio(0, "r"), s), cache)));
  EXPECT_TRUE(is<SpriteTab>(widget_for(control(ControlKind::tab(0, "p"), s), cache)));
  // Kinds without sprite widgets ignore the skin.
  EXPECT_TRUE(is<Field>(widget_for(control(ControlKind::dropdown(), s), cache)));
  EXPECT_TRUE(is<Push>(widget_for(control(ControlKind::action(), s), cache)));
  EXPECT_TRUE(is<Blank>(widget_for(control(ControlKind::canvas(), s), cache)));
  // Seven sprite widgets were made from the same `Skin` object, yet the cache holds a single entry
  // for it.
  EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
