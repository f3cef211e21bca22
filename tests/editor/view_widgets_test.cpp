// A window's widgets and per-frame control states: factories before kinds, live meters and
// scopes over the editor's telemetry, the stop for an unpainted canvas, and the states built
// from the bindings, the highlight and the shown pages.

#include "editor/control_states.h"
#include "editor/view_widgets.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "editor/editor_state.h"
#include "editor/fake_link.h"
#include "editor/inert_binding.h"
#include "editor/live_meter.h"
#include "editor/live_scope.h"
#include "model/param_knob.h"
#include "model/param_toggle.h"
#include "model/unbound.h"
#include "ui/raster.h"

namespace quillframe {
namespace {

// Builds the widgets of a seven-control layout and checks that updating and drawing act on the
// same objects. build_view_widgets gives one drawable per control and a list of the live ones;
// update_editor_widgets refreshes that list from the EditorState and names the controls that
// changed. build_control_states fills the per-frame states from bindings, highlight and shown
// pages, for the controls due to be drawn. A canvas has no widget of its own, so each test except
// the death test registers a factory for it before building.
constexpr std::array<ParamSpec, 2> TABLE = {
    ParamSpec::continuous("Level", 0, 10, 5).id(1),
    ParamSpec::toggle("Power", 1).id(2),
};

constexpr Raster PAGE{RasterKind::Embedded, {}, {100, 100}};  // no image: drawn in the background colour
constexpr std::array<const Raster*, 2> TWO_PAGES = {&PAGE, &PAGE};
constexpr std::array<PageGroup, 1> GROUPS = {{{"views", TWO_PAGES, {0, 0, 100, 100}}}};

// A control's place in this list is the id used throughout: 2 and 3 are the meters, 4 the scope, 5
// the canvas and 6 the tab for page 1 of views.
constexpr std::array<Control, 7> CONTROLS = {{
    {{0, 0, 40, 40}, "level", nullptr, ControlKind::knob(), 0},
    {{40, 0, 20, 20}, "power", nullptr, ControlKind::button(), 1},
    {{0, 40, 10, 50}, "left", nullptr, ControlKind::meter(), 2},
    {{10, 40, 10, 50}, "right", nullptr, ControlKind::meter(), 3},
    {{20, 40, 40, 40}, "wave", nullptr, ControlKind::scope(), 4},
    {{60, 40, 40, 40}, "picture", nullptr, ControlKind::canvas(), 5},
    {{60, 0, 20, 10}, "second", nullptr, ControlKind::tab(1, "views"), 6},
}};
constexpr Layout LAYOUT{CONTROLS, GROUPS, {100, 100}};

EditorState make_state() {
  Bindings bindings;
  bindings.push_back(std::make_unique<ParamKnob>(0, KnobFeel{}));
  bindings.push_back(std::make_unique<ParamToggle>(1));
  // For ids 2 to 5, the meters, the scope and the canvas, which follow no parameter. The bindings
  // have to be pushed in the order of CONTROLS.
  for (int i = 0; i < 4; ++i) bindings.push_back(std::make_unique<Unbound>());
  // The tab's binding only has to exist: the view decides whether the tab is selected.
  bindings.push_back(std::make_unique<testing::InertBinding>());
  return EditorState(LAYOUT, TABLE, std::move(bindings),
                     std::make_unique<testing::FakeLink>(std::make_shared<testing::LinkRecord>()));
}

// A product's own view: it reports a change whenever Level moved.
class LevelView final : public EditorWidget {
 public:
  bool update(const EditorState& state) override {
    const float level = state.model().value(0);
    // Compared before seen_ is overwritten; the other way round, no change would ever be reported.
    const bool changed = level != seen_;
    seen_ = level;
    return changed;
  }
  void draw(Pixmap&, const Rect&, const Transform&, const ControlState&) override {}

 private:
  // Below anything Level can be, so the first update reports a change.
  float seen_ = -1;
};

// Null both when the control has no live widget and when its widget is of another type. The
// pointer stays good only while the list, or the drawable that shares the widget, is alive.
template <class T>
const T* editor_widget_as(const EditorWidgets& widgets, ControlId control) {
  for (const auto& [id, shared] : widgets) {
    if (id == control) return dynamic_cast<const T*>((**shared.try_borrow()).get());
  }
  return nullptr;
}

TEST(ViewWidgets, FactoriesLiveMetersAndScopesBecomeEditorWidgets) {
  EditorState state = make_state();
  state.set_widget(5, [](const EditorState&) { return std::make_unique<LevelView>(); });
  SkinCache skins;
  const ViewWidgets built = build_view_widgets(state, skins);
  ASSERT_EQ(built.widgets.size(), CONTROLS.size());

  std::vector<ControlId> listed;
  for (const auto& [id, widget] : built.editor_widgets) listed.push_back(id);
  // Knob, button and tab are missing because they are drawn from their ControlState alone.
  EXPECT_EQ(listed, (std::vector<ControlId>{2, 3, 4, 5}));
  EXPECT_NE(editor_widget_as<LiveScope>(built.editor_widgets, 4), nullptr);
  EXPECT_NE(editor_widget_as<LevelView>(built.editor_widgets, 5), nullptr);
  // The compositor draws the very objects the view updates.
  for (const auto& [id, shared] : built.editor_widgets) {
    const auto* drawn = dynamic_cast<const Drawn*>(built.widgets[id].get());
    ASSERT_NE(drawn, nullptr) << id;
    EXPECT_EQ(drawn->widget().owners(), shared.owners());
    // One owner is this list, the other the Drawn in built.widgets. A separate copy in either
    // place would leave the screen showing values that no update reaches.
    EXPECT_EQ(shared.owners(), 2);
  }
  EXPECT_EQ(dynamic_cast<const Drawn*>(built.widgets[0].get()), nullptr);

  // The second meter control reads the second meter state.
  state.live().meters[1].ballistics.channels = 2;
  ++state.live().meters[1].updates;
  const auto* right = editor_widget_as<LiveMeter>(built.editor_widgets, 3);
  ASSERT_NE(right, nullptr);
  // A meter shows values copied during an update, so without this call control 3 would still hold
  // its starting ones.
  update_editor_widgets(state, built.editor_widgets);
  // Control 3 is the second meter in the layout and so reads meters[1], with its two channels;
  // control 2 reads meters[0], which was left alone.
  EXPECT_EQ((**right->meter().values().try_borrow()).channels, 2u);
  EXPECT_EQ((**editor_widget_as<LiveMeter>(built.editor_widgets, 2)->meter().values().try_borrow()).channels, 0u);
}

TEST(ViewWidgets, AFactoryOverridesTheKindsOwnWidget) {
  EditorState state = make_state();
  // Control 2 is a meter and would get a LiveMeter; the factory is asked first.
  state.set_widget(2, [](const EditorState&) { return std::make_unique<LevelView>(); });
  // Still needed, or the build would stop at the canvas.
  state.set_widget(5, [](const EditorState&) { return std::make_unique<LevelView>(); });
  SkinCache skins;
  const ViewWidgets built = build_view_widgets(state, skins);
  EXPECT_NE(editor_widget_as<LevelView>(built.editor_widgets, 2), nullptr);
}

TEST(ViewWidgets, UpdatesReportTheControlsThatChanged) {
  EditorState state = make_state();
  state.set_widget(5, [](const EditorState&) { return std::make_unique<LevelView>(); });
  SkinCache skins;
  const ViewWidgets built = build_view_widgets(state, skins);
  // The first update copies everything; afterwards only what moved.
  EXPECT_EQ(update_editor_widgets(state, built.editor_widgets), (std::vector<ControlId>{2, 3, 4, 5}));
  // Nothing has moved since the call before, so the list is empty.
  EXPECT_EQ(update_editor_widgets(state, built.editor_widgets), std::vector<ControlId>{});
  // Raising the count is enough to make the scope report, even with the same samples in place.
  ++state.live().scope_updates;
  // Moves Level from its default 5 to 7, which LevelView notices. No meter count was raised, so 2
  // and 3 stay out of the list.
  state.handle_host(HostUpdate{HostUpdate::Param{0, 7}});
  EXPECT_EQ(update_editor_widgets(state, built.editor_widgets), (std::vector<ControlId>{4, 5}));
}

TEST(ViewWidgetsDeathTest, ACanvasWithoutAWidgetStops) {
  const EditorState state = make_state();
  SkinCache skins;
  // Runs the build in a child process, so the stop does not end the test program. The expected
  // text is a regular expression, hence the escaped dot.
  EXPECT_DEATH(build_view_widgets(state, skins),
               "control \"canvas\\.picture\" has nothing to paint it: give it a widget with "
               "EditorState::set_widget");
}

TEST(ControlStates, BuiltFromBindingsHighlightAndShownPages) {
  EditorState state = make_state();
  state.set_widget(5, [](const EditorState&) { return std::make_unique<LevelView>(); });
  // Level runs from 0 to 10, so 2.5 becomes a control value of 0.25.
  state.handle_host(HostUpdate{HostUpdate::Param{0, 2.5f}});
  SkinCache skins;
  // Takes only the drawables and lets the update list go, as this test looks at states alone.
  Compositor compositor = Compositor::with_widgets(LAYOUT, build_view_widgets(state, skins).widgets);
  std::vector<ControlState> states(CONTROLS.size());

  // Nothing has been drawn yet, so every control is due and gets its state.
  build_control_states(state, compositor, {.hovered = 0, .pressed = 0, .focused = 1}, states);
  EXPECT_FLOAT_EQ(states[0].value, 0.25f);
  EXPECT_TRUE(states[0].hovered);
  EXPECT_TRUE(states[0].pressed);
  EXPECT_FALSE(states[0].focused);
  EXPECT_FLOAT_EQ(states[1].value, 1);
  EXPECT_TRUE(states[1].focused);
  EXPECT_FALSE(states[1].hovered);
  EXPECT_FALSE(states[6].selected);  // the tab's page 1 is not shown

  // The page is changed on the compositor and not on the EditorState, so the tab's selection has
  // to come from what the compositor shows.
  compositor.show_page(0, 1);
  // The empty highlight also has to clear the marks of the call before, since the states vector is
  // reused.
  build_control_states(state, compositor, {}, states);
  EXPECT_TRUE(states[6].selected);
  EXPECT_FALSE(states[0].hovered);
}

TEST(ControlStates, OnlyControlsAboutToBeDrawnAreRebuilt) {
  EditorState state = make_state();
  state.set_widget(5, [](const EditorState&) { return std::make_unique<LevelView>(); });
  SkinCache skins;
  Compositor compositor = Compositor::with_widgets(LAYOUT, build_view_widgets(state, skins).widgets);
  std::vector<ControlState> states(CONTROLS.size());
  // Fills all the states once, while the new compositor still has its whole first frame to draw.
  build_control_states(state, compositor, {}, states);

  // Rendering the first frame uses up the initial damage. Without it every control would still be
  // due, and the knob would be rebuilt along with the button.
  std::optional<Pixmap> frame = Pixmap::create(100, 100);
  class Plain final : public RasterSource {
   public:
    Size size() const override { return {100, 100}; }
    // One pixmap for any scale, as big as the layout; its content does not matter here.
    const Pixmap& faceplate(float) override { return pixmap_; }
    Pixmap pixmap_ = std::move(*Pixmap::create(100, 100));
  } faceplate;
  (void)compositor.render(*frame, faceplate, states);

  state.handle_host(HostUpdate{HostUpdate::Param{0, 10}});
  state.handle_host(HostUpdate{HostUpdate::Param{1, 0}});
  // Both parameters have changed by now, but this marks only control 1 as due.
  compositor.damage_control(1);  // only the power button is redrawn
  build_control_states(state, compositor, {}, states);
  // Still the default, 5 of 10. Had the knob been rebuilt, its new value of 10 would show as 1.
  EXPECT_FLOAT_EQ(states[0].value, 0.5f);  // the knob keeps the state it was last drawn with
  EXPECT_FLOAT_EQ(states[1].value, 0);
}

}  // namespace
}  // namespace quillframe
