// The product's editor definition: eleven controls in id order, one fitting binding each, the
// auto-gain dimming rules, and the controls each parameter redraws.

#include "quenbury/editor_definition.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "editor/fake_link.h"
#include "model/dimmed.h"
#include "model/param_knob.h"
#include "model/param_selector.h"
#include "model/param_toggle.h"
#include "model/unbound.h"
#include "quenbury/layout.h"
#include "quenbury/params.h"

namespace quenbury {
namespace {

using namespace quillframe;

EditorState make() {
  return state(std::make_unique<quillframe::testing::FakeLink>(std::make_shared<quillframe::testing::LinkRecord>()));
}

template <class Inner>
bool binds(const Binding& binding, std::size_t param, bool dimmed) {
  const Binding* inner = &binding;
  if (const auto* d = dynamic_cast<const Dimmed*>(&binding)) {
    if (!dimmed) return false;
    inner = &d->inner();
  } else if (dimmed) {
    return false;
  }
  if (typeid(*inner) != typeid(Inner)) return false;
  const auto listed = binding.params();
  return !listed.empty() && listed[0] == param;
}

TEST(EditorDefinition, EveryControlHasItsBinding) {
  const EditorState editor = make();
  const std::array<std::string, 11> ids = {
      "knob.gain",       "knob.decay",    "knob.gamma",         "knob.bit_depth",     "knob.smoothing", "knob.mix",
      "button.auto_gain", "toggle.detect", "toggle.crush_mode", "toggle.stereo",      "canvas.display"};
  for (std::size_t i = 0; i < CONTROLS.size(); ++i) EXPECT_EQ(svg_id(CONTROLS[i]), ids[i]);
  const Controller& c = editor.controller();
  ASSERT_EQ(c.size(), 11u);
  EXPECT_TRUE(binds<ParamKnob>(c.binding(control::GAIN), param::GAIN, true));
  EXPECT_TRUE(binds<ParamKnob>(c.binding(control::DECAY), param::DECAY, true));
  EXPECT_TRUE(binds<ParamKnob>(c.binding(control::GAMMA), param::GAMMA, false));
  EXPECT_TRUE(binds<ParamKnob>(c.binding(control::BIT_DEPTH), param::BIT_DEPTH, false));
  EXPECT_TRUE(binds<ParamKnob>(c.binding(control::SMOOTHING), param::SMOOTHING, false));
  EXPECT_TRUE(binds<ParamKnob>(c.binding(control::MIX), param::MIX, false));
  EXPECT_TRUE(binds<ParamToggle>(c.binding(control::AUTO_GAIN), param::AUTO_GAIN, false));
  EXPECT_TRUE(binds<ParamToggle>(c.binding(control::DETECT), param::DETECT, true));
  EXPECT_TRUE(binds<ParamToggle>(c.binding(control::CRUSH_MODE), param::CRUSH_MODE, false));
  EXPECT_TRUE(binds<ParamSelector>(c.binding(control::STEREO), param::STEREO, false));
  EXPECT_EQ(typeid(c.binding(control::DISPLAY)), typeid(Unbound));
  EXPECT_EQ(editor.base_size(), (Size{1290, 150}));
  EXPECT_TRUE(LAYOUT.page_groups.empty());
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
  const std::array<float, 2> on = {0, 1}, half = {0, 0.5f}, off = {0, 0.49f};
  EXPECT_TRUE(auto_on(on));
  EXPECT_TRUE(auto_on(half));
  EXPECT_FALSE(auto_on(off));
  EXPECT_FALSE(auto_off(on));
  EXPECT_TRUE(auto_off(off));

  EditorState editor = make();
  const auto dimmed = [&](ControlId id) { return editor.controller().binding(id).display(editor.model()).dimmed; };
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
  EXPECT_EQ(controls_of(param::AUTO_GAIN),
            (std::vector<ControlId>{control::GAIN, control::DECAY, control::AUTO_GAIN, control::DETECT}));
  EXPECT_EQ(controls_of(param::STEREO), (std::vector<ControlId>{control::STEREO}));
  EXPECT_EQ(controls_of(param::GAMMA), (std::vector<ControlId>{control::GAMMA}));
}

TEST(EditorDefinition, KnobsCoverTheRangeInTwoHundredPixels) {
  EditorState editor = make();
  editor.edit().control_event(control::MIX, DragStartEvent{});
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
