// The product's editor definition: eleven controls in id order, each moving its own parameter
// through a binding of the right kind, the auto-gain dimming rules, and the controls each
// parameter redraws.

#include "quenbury/editor_definition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "editor/editor_view.h"
#include "editor/fake_link.h"
#include "model/dimmed.h"
#include "model/param_knob.h"
#include "model/param_selector.h"
#include "model/param_toggle.h"
#include "model/unbound.h"
#include "quenbury/faceplate.h"
#include "quenbury/layout.h"
#include "quenbury/params.h"

namespace quenbury {
namespace {

using namespace quillframe;

EditorState make() {
  // The link record is made here and not kept, so a test that has to read the messages sent builds
  // its own link instead.
  return state(std::make_unique<quillframe::testing::FakeLink>(std::make_shared<quillframe::testing::LinkRecord>()));
}

TEST(EditorDefinition, EveryControlHasItsBinding) {
  const EditorState editor = make();
  // The names are listed in id order, because a control's id is also its position in CONTROLS: 0
  // for the Gain knob, 10 for the display.
  const std::array<std::string, 11> ids = {
      "knob.gain",       "knob.decay",    "knob.gamma",         "knob.bit_depth",     "knob.smoothing", "knob.mix",
      "button.auto_gain", "toggle.detect", "toggle.crush_mode", "toggle.stereo",      "canvas.display"};
  for (std::size_t i = 0; i < CONTROLS.size(); ++i) EXPECT_EQ(svg_id(CONTROLS[i]), ids[i]);
  const Controller& c = editor.controller();
  ASSERT_EQ(c.size(), 11u);
  // typeid on a reference to a polymorphic object gives its dynamic type, so this asks which
  // binding was really made.
  EXPECT_EQ(typeid(c.binding(control::DISPLAY)), typeid(Unbound));
  EXPECT_EQ(editor.base_size(), (Size{1290, 150}));
  EXPECT_TRUE(LAYOUT.page_groups.empty());
}

// Each control, found on the faceplate by its name, is dragged or clicked in a window as a
// musician would: it moves the parameter named beside it and no other, and tells the engine
// about that one only.
TEST(EditorDefinition, EachControlMovesItsOwnParameter) {
  struct Row {
    std::string_view control;
    std::string_view param;
    const std::type_info& binding;
    // Whether the binding is wrapped in Dimmed, not whether the control looks dimmed at the
    // moment. Gain, Decay and Detect have the wrapper because their look depends on Auto Gain.
    bool dimmed;
  };
  const Row rows[] = {
      {"knob.gain", "Gain", typeid(ParamKnob), true},
      {"knob.decay", "Decay", typeid(ParamKnob), true},
      {"knob.gamma", "Gamma", typeid(ParamKnob), false},
      {"knob.bit_depth", "Bit Depth", typeid(ParamKnob), false},
      {"knob.smoothing", "Smoothing", typeid(ParamKnob), false},
      {"knob.mix", "Mix", typeid(ParamKnob), false},
      {"button.auto_gain", "Auto Gain", typeid(ParamToggle), false},
      {"toggle.detect", "Detect", typeid(ParamToggle), true},
      {"toggle.crush_mode", "Crush Mode", typeid(ParamToggle), false},
      {"toggle.stereo", "Stereo", typeid(ParamSelector), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control);
    const auto control = std::ranges::find_if(CONTROLS, [&](const Control& c) { return svg_id(c) == row.control; });
    const auto spec = std::ranges::find_if(PARAMS, [&](const ParamSpec& p) { return p.name == row.param; });
    ASSERT_NE(control, CONTROLS.end());
    ASSERT_NE(spec, PARAMS.end());
    const auto moved = static_cast<std::uint32_t>(spec - PARAMS.begin());

    // A new link, state and view for each row, so every control starts from the defaults and the
    // messages of one row are not counted in the next.
    auto link = std::make_shared<quillframe::testing::LinkRecord>();
    EditorState editor = state(std::make_unique<quillframe::testing::FakeLink>(link));
    EditorView view(editor, faceplate_raster());
    const auto values = [&] {
      const std::span<const float> now_set = editor.model().values();
      return std::vector<float>(now_set.begin(), now_set.end());
    };
    const std::vector<float> before = values();
    const Point at{control->rect.x + control->rect.width / 2, control->rect.y + control->rect.height / 2};
    double now = 1000;
    const auto input = [&](RawKind kind) { view.handle(editor, RawInput{std::move(kind), now++}); };
    input(RawMove{{}, at});
    input(RawPress{{}, at, MouseButton::left()});
    if (control->kind == ControlKind::knob()) {
      // Up raises a knob; the one that rests at its top is pulled down instead.
      const float dy = spec->default_value < spec->max ? -20.0f : 20.0f;
      // y grows downwards, so -20 is an upward drag. Mix starts at its maximum of 100, where an
      // upward drag could change nothing and the check for a moved value would fail.
      input(RawMove{{}, {at.x, at.y + dy}});
      input(RawRelease{{}, {at.x, at.y + dy}, MouseButton::left()});
    } else {
      input(RawRelease{{}, at, MouseButton::left()});
    }

    const std::vector<float> after = values();
    for (std::uint32_t p = 0; p < PARAMS.size(); ++p) {
      if (p == moved) {
        EXPECT_NE(after[p], before[p]) << PARAMS[p].name;
      } else {
        EXPECT_EQ(after[p], before[p]) << PARAMS[p].name;
      }
    }
    // Messages about no parameter are passed over. Those that name one must name the moved one
    // whatever their kind, and at least one must set a value, or the engine would stay at the old
    // setting.
    std::size_t values_sent = 0;
    for (const Message& m : link->sent) {
      if (!m.names_param()) continue;
      EXPECT_EQ(m.index, moved);
      values_sent += m.kind == MessageKind::SetValue;
    }
    EXPECT_GT(values_sent, 0u);

    const Binding& binding = editor.controller().binding(control->id);
    // A null result means the binding has no wrapper. With one, the row's type is compared with
    // the binding inside, because typeid of the wrapper would be the same for Gain, Decay and
    // Detect.
    const auto* dimmed = dynamic_cast<const Dimmed*>(&binding);
    EXPECT_EQ(dimmed != nullptr, row.dimmed);
    EXPECT_EQ(typeid(dimmed ? dimmed->inner() : binding), row.binding);
  }
}

TEST(EditorDefinition, TheStereoSwitchIsAThreePositionToggleOnTheThreeStepParameter) {
  const EditorState editor = make();
  const Control& stereo = CONTROLS[control::STEREO];
  EXPECT_EQ(stereo.kind, ControlKind::toggle());
  EXPECT_EQ(stereo.skin, &TOGGLE3);
  EXPECT_EQ(stereo.skin->layers.size(), 3u);
  EXPECT_EQ(editor.controller().binding(control::STEREO).display(editor.model()),
            (ControlState{.value = 1, .steps = 3}));
}

TEST(EditorDefinition, DimmingFollowsTheAutoGainSwitch) {
  // The arrays differ in their second value alone, which is where the rules read the switch. Half
  // counts as on and 0.49 as off.
  const std::array<float, 2> on = {0, 1}, half = {0, 0.5f}, off = {0, 0.49f};
  EXPECT_TRUE(auto_on(on));
  EXPECT_TRUE(auto_on(half));
  EXPECT_FALSE(auto_on(off));
  EXPECT_FALSE(auto_off(on));
  EXPECT_TRUE(auto_off(off));

  EditorState editor = make();
  const auto dimmed = [&](ControlId id) { return editor.controller().binding(id).display(editor.model()).dimmed; };
  // The lambda asks the binding again on each call, so an edit made straight in the model shows
  // without input or a redraw. With the switch on, Gain dims while Decay and Detect do not.
  editor.model().edit(EditSource::Ui).set(param::AUTO_GAIN, 1);
  EXPECT_TRUE(dimmed(control::GAIN));
  EXPECT_FALSE(dimmed(control::DECAY));
  EXPECT_FALSE(dimmed(control::DETECT));
  for (const ControlId id : {control::GAMMA, control::AUTO_GAIN, control::STEREO}) EXPECT_FALSE(dimmed(id));
}

TEST(EditorDefinition, AutoGainRedrawsTheControlsItDims) {
  const EditorState editor = make();
  const auto controls_of = [&](std::size_t p) {
    const auto list = editor.param_controls(static_cast<std::uint32_t>(p));
    return std::vector<ControlId>(list.begin(), list.end());
  };
  // The list is in id order and holds the controls whose dimming depends on Auto Gain as well as
  // its own button; without them a click would leave their old look on screen.
  EXPECT_EQ(controls_of(param::AUTO_GAIN),
            (std::vector<ControlId>{control::GAIN, control::DECAY, control::AUTO_GAIN, control::DETECT}));
  EXPECT_EQ(controls_of(param::STEREO), (std::vector<ControlId>{control::STEREO}));
  // The curve display reads Gamma too but is not listed, since its binding is Unbound; its widget
  // decides in its own update whether to redraw.
  EXPECT_EQ(controls_of(param::GAMMA), (std::vector<ControlId>{control::GAMMA}));
}

TEST(EditorDefinition, KnobsCoverTheRangeInTwoHundredPixels) {
  EditorState editor = make();
  editor.edit().control_event(control::MIX, DragStartEvent{});
  // Mix runs from 0 to 100 over 200 px, so a pixel is 0.5. The first 100 px down take 50 off the
  // default 100; with shift held a pixel counts a tenth of that, so the next 100 px take 5 and
  // leave 45. One wheel notch then adds 1.
  editor.edit().control_event(control::MIX, DragEvent{{}, {0, 100}, {}});
  editor.edit().control_event(control::MIX, DragEvent{{.shift = true}, {0, 100}, {}});
  editor.edit().control_event(control::MIX, DragEndEvent{});
  EXPECT_FLOAT_EQ(editor.model().value(param::MIX), 45);
  editor.edit().control_event(control::MIX, WheelEvent{{}, {0, 1}});
  EXPECT_FLOAT_EQ(editor.model().value(param::MIX), 46);
  EXPECT_EQ(editor.describe(control::MIX), "Mix  46 %");
}

}  // namespace
}  // namespace quenbury
