// Drop-down menus: where they open against their control, how many rows they show, which row is
// active and how far they start scrolled, and a choice made through the editor view.

#include "editor/dropdown_menu.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/editor_view.h"
#include "editor/fake_link.h"
#include "ui/faceplate_source.h"
#include "ui/raster.h"
#include "ui/text.h"

namespace quillframe {
namespace {

using testing::FakeLink;
using testing::LinkRecord;

constexpr std::array<std::string_view, 3> SHAPES = {"Sine", "Saw", "Square"};
constexpr std::array<std::string_view, 20> MANY = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                                   "k", "l", "m", "n", "o", "p", "q", "r", "s", "t"};
constexpr std::array<ParamSpec, 4> TABLE = {
    ParamSpec::stepped("Shape", SHAPES, 1).id(1),
    ParamSpec::stepped("Many", MANY, 19).id(2),
    ParamSpec::toggle("Power", 1).id(3),
    ParamSpec::continuous("Level", 0, 10, 5).id(4),
};
// Positions in TABLE, which count from 0, unlike the ids given there, which run from 1 to 4.
constexpr std::uint32_t SHAPE = 0, MANY_STEPS = 1, POWER = 2, LEVEL = 3;

constexpr ControlId TOP = 0, BOTTOM = 1, RIGHT = 2;
// The bottom control ends at y 390 of 400 and leaves no room for a menu below it. The right one
// starts at x 260 of 300, so a menu wider than 38 has to shift left to stay 2 inside the edge.
constexpr std::array<Control, 3> CONTROLS = {{
    {{20, 20, 80, 20}, "top", nullptr, ControlKind::dropdown(), TOP},
    {{20, 370, 80, 20}, "bottom", nullptr, ControlKind::dropdown(), BOTTOM},
    {{260, 20, 30, 20}, "right", nullptr, ControlKind::dropdown(), RIGHT},
}};
constexpr Size FACEPLATE{300, 400};
constexpr Layout LAYOUT{CONTROLS, {}, FACEPLATE};
constexpr Raster PLAIN{RasterKind::Embedded, {}, {300, 400}};

// A drop-down's binding: shows a parameter and asks for its menu when clicked.
class MenuBinding final : public Binding {
 public:
  explicit MenuBinding(std::uint32_t param) : param_(param) {}
  void on_event(const ControlEvent& event, Edit& edit, const Model&) override {
    if (std::holds_alternative<ClickEvent>(event)) {
      // The binding opens nothing itself. It posts a request with the control's id and its
      // parameter, and the view turns that into an open menu.
      edit.post({EditorRequest::OpenMenu{control_, param_}});
    }
  }
  ControlState display(const Model& model) const override {
    ControlState state;
    state.value = model.normalized(param_);
    state.steps = static_cast<std::uint16_t>(model.spec(param_).labels.size());
    return state;
  }
  std::span<const std::uint32_t> params() const override { return {&param_, 1}; }
  Status attach(const Control& control, std::span<const ParamSpec>) override {
    // The control's id is known only from here on; before attach, control_ holds 0, which is also
    // TOP's id.
    control_ = control.id;
    return {};
  }

 private:
  std::uint32_t param_;
  ControlId control_ = 0;
};

EditorState make_state() {
  Bindings bindings;
  // One binding per control in the order of CONTROLS, so TOP shows SHAPE, BOTTOM shows MANY_STEPS
  // and RIGHT shows POWER. LEVEL has none.
  for (const std::uint32_t param : {SHAPE, MANY_STEPS, POWER}) bindings.push_back(std::make_unique<MenuBinding>(param));
  return EditorState(LAYOUT, TABLE, std::move(bindings), std::make_unique<FakeLink>(std::make_shared<LinkRecord>()));
}

float widest(std::span<const std::string_view> items) {
  float w = 0;
  for (const auto item : items) w = std::max(w, lettering().text()->width(lettering().face(), item, 11, 1));
  return w;
}

TEST(DropDownMenu, PlacementRowsActiveRowAndScroll) {
  struct Case {
    const char* what;
    ControlId control;
    std::uint32_t param;
    Rect rect;  // a NaN width: at least the control's, else the widest item and its room
    std::optional<std::size_t> active;
    float scroll;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The numbers come from rows 18 high, 3 of padding above and below, and a gap of 2 to the
  // control. Three rows give 3 * 18 + 6 = 60, starting at 20 + 20 + 2 = 42 or, above the bottom
  // control, at 370 - 2 - 60 = 308. Twelve rows give 222, and the last of twenty can scroll no
  // further than 20 * 18 - 12 * 18 = 144.
  const std::vector<Case> cases = {
      {"three items with room below", TOP, SHAPE, {20, 42, 80, 60}, 1, 0},
      {"twenty items show twelve rows and scroll", TOP, MANY_STEPS, {20, 42, 80, 222}, 19, 144},
      {"near the bottom it opens above", BOTTOM, SHAPE, {20, 308, 80, 60}, 1, 0},
      {"twenty items above", BOTTOM, MANY_STEPS, {20, 370 - 2 - 222, 80, 222}, 19, 144},
      {"at the right edge it moves left", RIGHT, SHAPE, {nan, 42, nan, 60}, 1, 0},
      {"no choices: one empty row, nothing active", TOP, LEVEL, {20, 42, 80, 24}, std::nullopt, 0},
  };
  EditorState state = make_state();
  for (const Case& c : cases) {
    const std::unique_ptr<List> list = dropdown::menu(state, c.control, c.param, 1);
    const Rect r = list->rect();
    if (std::isnan(c.rect.width)) {
      // The width depends on the font, so it is worked out here: the widest label plus 26, but no
      // less than the control's 30. The right edge then lies 2 inside the 300 wide faceplate.
      const float width = std::max(widest(SHAPES) + 26, 30.0f);
      EXPECT_FLOAT_EQ(r.width, width) << c.what;
      EXPECT_FLOAT_EQ(r.x, 300 - 2 - width) << c.what;
    } else {
      EXPECT_FLOAT_EQ(r.x, c.rect.x) << c.what;
      EXPECT_FLOAT_EQ(r.width, c.rect.width) << c.what;
    }
    EXPECT_FLOAT_EQ(r.y, c.rect.y) << c.what;
    EXPECT_FLOAT_EQ(r.height, c.rect.height) << c.what;
    EXPECT_EQ(list->active(), c.active) << c.what;
    EXPECT_FLOAT_EQ(list->scroll(), c.scroll) << c.what;
  }
}

TEST(DropDownMenu, ARowValueCentresItsRowWhenTheListScrolls) {
  EditorState state = make_state();
  {
    // The block ends the edit before the menu reads the model.
    Edit edit = state.model().edit(EditSource::Host);
    edit.set(MANY_STEPS, 8);
  }
  const std::unique_ptr<List> list = dropdown::menu(state, TOP, MANY_STEPS, 1);
  EXPECT_EQ(list->active(), 8u);
  // Row 8 starts at 144 in the list, and (216 - 18) / 2 = 99 of the view goes above it, so the
  // scroll is 45. That lies between 0 and the limit of 144, so nothing clamps it as it does for
  // the last row.
  EXPECT_FLOAT_EQ(list->scroll(), 8 * 18 - (216 - 18) / 2.0f);
}

TEST(DropDownMenu, AToggleOffersOffAndOn) {
  EditorState state = make_state();
  const std::unique_ptr<List> list = dropdown::menu(state, TOP, POWER, 1);
  ASSERT_EQ(list->items().size(), 2u);
  EXPECT_EQ(list->items()[0], "Off");
  EXPECT_EQ(list->items()[1], "On");
  EXPECT_EQ(list->active(), 1u);
}

TEST(DropDownMenu, ChoosingARowSetsTheParameterAsOneUndoStepAndCloses) {
  EditorState state = make_state();
  EditorView view(state, faceplate_source(PLAIN));
  double now = 1000;
  const auto input = [&](RawKind kind) { view.handle(state, RawInput{std::move(kind), now += 1}); };
  const Point control{60, 30};
  // A press and a release at the centre of the top control make the click that its binding answers
  // with the menu request.
  input(RawPress{{}, control, MouseButton::left()});
  input(RawRelease{{}, control, MouseButton::left()});
  ASSERT_EQ(view.open_panels(), 1u);

  // Middle of the third row: menu top 42, padding 3, two rows of 18 and half a row make y 90.
  const Point third_row{60, 42 + 3 + 2 * 18 + 9};
  input(RawMove{{}, third_row});
  input(RawPress{{}, third_row, MouseButton::left()});
  input(RawRelease{{}, third_row, MouseButton::left()});
  EXPECT_EQ(view.open_panels(), 0u);
  EXPECT_EQ(state.model().value(SHAPE), 2);
  ASSERT_EQ(state.model().history().undo_steps().size(), 1u);
  EXPECT_TRUE(state.undo());
  EXPECT_EQ(state.model().value(SHAPE), 1);
}

// An open menu as the window shows it at zoom 1 and at zoom 2 on a scale-2 display. With
// QUENBURY_SNAPSHOT_DIR set, the frames are also written there to be looked at.
TEST(DropDownMenu, AnOpenMenuIsDrawnOverTheFaceplate) {
  for (const float scale : {1.0f, 4.0f}) {
    EditorState state = make_state();
    EditorView view(state, faceplate_source(PLAIN));
    view.set_scale(scale);
    Pixmap frame = std::move(*Pixmap::create(static_cast<int>(300 * scale), static_cast<int>(400 * scale)));
    view.handle(state, RawInput{RawPress{{}, {60, 30}, MouseButton::left()}, 1});
    view.handle(state, RawInput{RawRelease{{}, {60, 30}, MouseButton::left()}, 2});
    // The pointer rests on the first row while the second, Saw, is the active one, so the two
    // highlights can be told apart.
    view.handle(state, RawInput{RawMove{{}, {60, 42 + 3 + 9}}, 3});
    view.render(state, frame);
    // The active row in the accent colour over the panel background; the hovered row lighter
    // than the background; the box's inside opaque.
    const auto at = [&](float x, float y) { return pixel_at(frame, static_cast<int>(x * scale), static_cast<int>(y * scale)); };
    // Two units below the top of the second row, at y 65; the hovered sample further down is at
    // the same place in the first row, y 47.
    const Pixel active = at(30, 42 + 3 + 18 + 2);
    EXPECT_GT(active.r, 120) << scale;
    EXPECT_LT(active.g, 60) << scale;
    const Pixel hovered = at(30, 42 + 3 + 2);
    EXPECT_GT(hovered.r, 24) << scale;
    EXPECT_EQ(hovered.a, 255) << scale;
    if (const char* dir = std::getenv("QUENBURY_SNAPSHOT_DIR")) {
      // The scale is part of the name, so the two rounds write menu-x1.png and menu-x4.png and
      // don't overwrite each other.
      const std::string path = std::string(dir) + "/menu-x" + std::to_string(static_cast<int>(scale)) + ".png";
      EXPECT_EQ(cairo_surface_write_to_png(frame.surface(), path.c_str()), CAIRO_STATUS_SUCCESS);
    }
  }
}

TEST(DropDownMenuDeathTest, AnUnknownControlOrParameterStops) {
  EditorState state = make_state();
  // The layout has ids 0 to 2 and the table positions 0 to 3, so 7 and 9 are both outside.
  EXPECT_DEATH(dropdown::menu(state, 7, SHAPE, 1), "a drop-down menu for a control outside the layout");
  EXPECT_DEATH(dropdown::menu(state, TOP, 9, 1), "a drop-down menu for a parameter outside the table");
}

}  // namespace
}  // namespace quillframe
