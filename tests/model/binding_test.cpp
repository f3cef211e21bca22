// Bindings: their attach checks word for word, their drawing states, and the edits they make
// from control events.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/controller.h"
#include "model/dimmed.h"
#include "model/param_knob.h"
#include "model/param_selector.h"
#include "model/param_toggle.h"
#include "model/unbound.h"
#include "ui/skin.h"

namespace quillframe {
namespace {

constexpr std::array<std::string_view, 3> THREE = {"Low", "Mid", "High"};
constexpr std::array<std::string_view, 2> TWO = {"Left", "Right"};
constexpr std::array<std::string_view, 1> ONE = {"Only"};

// These are positions in TABLE, so the two must keep the same order. The ids given in the table
// are separate numbers, each one higher than its position.
constexpr std::uint32_t LEVEL = 0;   // continuous 0..10
constexpr std::uint32_t PAN = 1;     // bipolar -1..1
constexpr std::uint32_t MODE = 2;    // three steps
constexpr std::uint32_t POWER = 3;   // toggle
constexpr std::uint32_t SIDE = 4;    // two steps
constexpr std::uint32_t SINGLE = 5;  // one step

// The expected error texts quote this table's length and names, so adding or renaming a param
// changes them too.
constexpr std::array<ParamSpec, 6> TABLE = {
    ParamSpec::continuous("Level", 0, 10, 5).id(1),
    ParamSpec::continuous("Pan", -1, 1, 0).with_taper(Taper::bipolar()).id(2),
    ParamSpec::stepped("Mode", THREE, 0).id(3),
    ParamSpec::toggle("Power", 0).id(4),
    ParamSpec::stepped("Side", TWO, 0).id(5),
    ParamSpec::stepped("Single", ONE, 0).id(6),
};

// The rasters are empty: the attach checks tested here depend on how many frames a skin has, as in
// "of 3 frames".
constexpr std::array<Raster, 2> TWO_LAYERS{};
constexpr std::array<Raster, 3> THREE_LAYERS{};
constexpr Skin TOGGLE2{"toggle2", TWO_LAYERS};
constexpr Skin TOGGLE3{"toggle3", THREE_LAYERS};

// The default 40 by 100 rect matters to the selector tests, whose thumb size and travel are worked
// out from it.
Control control(ControlKind kind, const Skin* skin = nullptr, Rect rect = {0, 0, 40, 100}) {
  return Control{rect, "c", skin, kind, 0};
}

// Attaches against TABLE and turns the result into a string, so success and failure can be
// compared in the same way. The binding stays attached afterwards.
std::string error_of(Binding& binding, const Control& c) {
  const Status status = binding.attach(c, TABLE);
  return status ? std::string("<ok>") : status.error();
}

std::unique_ptr<Binding> knob(std::uint32_t param) { return std::make_unique<ParamKnob>(param, KnobFeel{}); }

TEST(Binding, AttachErrorsAreWordForWord) {
  // The unique_ptr makes a Case movable but not copyable, so the vector is filled by push_back,
  // since an initializer list would have to copy.
  struct Case {
    std::unique_ptr<Binding> binding;
    Control control;
    std::string expected;
  };
  std::vector<Case> cases;
  cases.push_back({knob(9), control(ControlKind::knob()),
                   "is bound to param 9 but the param table has only 6 entries"});
  // Level would suit a knob, so the control's kind is the only mismatch here.
  cases.push_back({knob(LEVEL), control(ControlKind::fader()),
                   "is a fader but is bound with ParamKnob, which drives knobs. Use the fader's own binding"});
  cases.push_back({knob(POWER), control(ControlKind::knob()),
                   "uses ParamKnob on param \"Power\", which is discrete (a toggle). ParamKnob needs a continuous "
                   "param; use a selector, toggle or radio control for discrete ones"});
  cases.push_back({std::make_unique<ParamToggle>(POWER), control(ControlKind::knob()),
                   "is a knob but is bound with ParamToggle, which drives toggles and buttons. Use the knob's own "
                   "binding"});
  cases.push_back({std::make_unique<ParamToggle>(POWER), control(ControlKind::toggle(), &TOGGLE3),
                   "has skin \"toggle3\" of 3 frames, a 3-way switch, but is bound with ParamToggle, which flips "
                   "between two. Bind it with ParamSelector to a stepped param"});
  cases.push_back({std::make_unique<ParamToggle>(SIDE), control(ControlKind::button()),
                   "uses ParamToggle on param \"Side\", which is not a toggle. Make it ParamSpec::toggle(..)"});
  cases.push_back({std::make_unique<ParamToggle>(7), control(ControlKind::toggle()),
                   "is bound to param 7 but the param table has only 6 entries"});
  // ParamSelector accepts a toggle, but the number of frames must equal the number of labels: 3
  // frames against the 2 of Side.
  cases.push_back({std::make_unique<ParamSelector>(SIDE), control(ControlKind::toggle(), &TOGGLE3),
                   "is a toggle with skin \"toggle3\" of 3 frames, but param \"Side\" has 2 positions. Give the skin "
                   "one frame per position, foot first (down, middle, up)"});
  cases.push_back({std::make_unique<ParamSelector>(LEVEL), control(ControlKind::selector()),
                   "uses ParamSelector on param \"Level\", which is not stepped. Make it ParamSpec::stepped(..), or "
                   "use a fader for a continuous param"});
  cases.push_back({std::make_unique<ParamSelector>(MODE), control(ControlKind::dropdown()),
                   "is a dropdown but is bound with ParamSelector, which drives selectors. Use the dropdown's own "
                   "binding"});
  cases.push_back({std::make_unique<Unbound>(), control(ControlKind::knob()),
                   "is a knob but is bound with Unbound, which binds only display controls (scope, meter, canvas). "
                   "Use the knob's own binding"});
  const std::array<std::uint32_t, 1> power = {POWER};
  // The message names ParamKnob and not Dimmed, because the wrapper passes on the verdict of the
  // binding it holds.
  cases.push_back({std::make_unique<Dimmed>(knob(LEVEL), [](std::span<const float>) { return true; }, power),
                   control(ControlKind::toggle()),
                   "is a toggle but is bound with ParamKnob, which drives knobs. Use the toggle's own binding"});
  for (Case& c : cases) EXPECT_EQ(error_of(*c.binding, c.control), c.expected);
}

TEST(Binding, WellMatchedBindingsAttach) {
  EXPECT_EQ(error_of(*knob(LEVEL), control(ControlKind::knob())), "<ok>");
  // A stepped param is fine on a knob, while the toggle param Power is refused in the test above.
  EXPECT_EQ(error_of(*knob(MODE), control(ControlKind::knob())), "<ok>");
  ParamToggle toggle(POWER);
  EXPECT_EQ(error_of(toggle, control(ControlKind::toggle(), &TOGGLE2)), "<ok>");
  // The same object attaches a second time, now to another kind of control.
  EXPECT_EQ(error_of(toggle, control(ControlKind::button())), "<ok>");
  ParamSelector selector(MODE);
  // Three frames match the three labels of Mode. The plain selector below needs no skin.
  EXPECT_EQ(error_of(selector, control(ControlKind::toggle(), &TOGGLE3)), "<ok>");
  EXPECT_EQ(error_of(selector, control(ControlKind::selector())), "<ok>");
  Unbound unbound;
  for (const ControlKind kind : {ControlKind::scope(), ControlKind::meter(), ControlKind::canvas()}) {
    EXPECT_EQ(error_of(unbound, control(kind)), "<ok>");
  }
}

// Two radios match only if value and group are both equal, and two tabs likewise. A differing
// payload is reported with the same text as a differing kind, so the message can read "is a radio
// but ... drives radios".
TEST(Binding, ControlIsComparesTheRadioAndTabPayloads) {
  const Control radio = control(ControlKind::radio(1, "waves"));
  EXPECT_TRUE(control_is("Radio", radio, ControlKind::radio(1, "waves")));
  const Status other_value = control_is("Radio", radio, ControlKind::radio(2, "waves"));
  ASSERT_FALSE(other_value);
  EXPECT_EQ(other_value.error(), "is a radio but is bound with Radio, which drives radios. Use the radio's own binding");
  EXPECT_FALSE(control_is("Tab", control(ControlKind::tab(0, "a")), ControlKind::tab(0, "b")));
  EXPECT_TRUE(control_is("Tab", control(ControlKind::tab(3, "a")), ControlKind::tab(3, "a")));
}

// A model with one control's binding, driven by events as the controller drives it.
struct Rig {
  Model model{TABLE};
  std::unique_ptr<Binding> binding;

  // Attach has to come before the first event. A failed EXPECT in here marks the test as failed
  // but does not stop it.
  explicit Rig(std::unique_ptr<Binding> b, Control c = control(ControlKind::knob())) : binding(std::move(b)) {
    EXPECT_TRUE(binding->attach(c, TABLE));
  }
  // Every event gets an Edit of its own, so a gesture or a pending press that spans several events
  // has to live in the model or the binding, not in the Edit.
  void send(const ControlEvent& event) {
    Edit edit = model.edit(EditSource::Ui);
    binding->on_event(event, edit, model);
  }
  // Returns what was logged since the previous call and moves the cursor on. Calling it just to
  // discard the result clears the way for a later "nothing logged" check.
  std::vector<ModelEvent> events() {
    std::vector<ModelEvent> out;
    const LogRuns runs = model.log().read(cursor);
    for (std::size_t i = 0; i < runs.size(); ++i) out.push_back(runs[i]);
    return out;
  }
  LogCursor cursor = 0;
};

constexpr Modifiers SHIFT{.shift = true};
constexpr Modifiers COMMAND{.meta = true};

// dy is the movement since the last event, not since the start, and negative is up, which raises
// the value.
DragEvent drag(float dy, Modifiers m = {}) { return DragEvent{m, {0, dy}, {}}; }
WheelEvent wheel(float dy, Modifiers m = {}) { return WheelEvent{m, {0, dy}}; }
ClickEvent click(std::uint8_t count = 1, Modifiers m = {}) { return ClickEvent{m, count}; }
// y is measured from the top of the control, so a small y means a high position.
PressEvent press(float y, MouseButton button = MouseButton::left()) { return PressEvent{{}, {0, y}, button}; }

// A full sweep takes 200 pixels: 40 pixels are a fifth of the range 0 to 10, so the value goes
// from 5 to 7 and then to 9.
TEST(ParamKnob, ADragIsOneGestureAndOneUndoStep) {
  Rig rig(knob(LEVEL));
  rig.send(DragStartEvent{});
  rig.send(drag(-40));  // up a fifth of the travel
  rig.send(drag(-40));
  rig.send(DragEndEvent{});
  EXPECT_FLOAT_EQ(rig.model.value(LEVEL), 9);
  const std::vector<ModelEvent> events = rig.events();
  // One begin, one set for each drag event and one end.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, EventKind::GestureBegin);
  EXPECT_FLOAT_EQ(events[1].value, 7);
  EXPECT_FLOAT_EQ(events[2].value, 9);
  EXPECT_EQ(events[3].kind, EventKind::GestureEnd);
  ASSERT_EQ(rig.model.history().undo_steps().size(), 1u);
  // The step spans the whole gesture, from 5 to 9, and leaves out the 7 in between.
  EXPECT_EQ(rig.model.history().undo_steps()[0], (UndoStep{{LEVEL, 5, 9}}));
}

TEST(ParamKnob, ShiftSlowsDragsAndWheelTurnsTenfold) {
  Rig rig(knob(LEVEL));
  rig.send(DragStartEvent{});
  // 100 pixels are half the travel, and shift makes that a twentieth, so 5 becomes 5.5.
  rig.send(drag(-100, SHIFT));  // a twentieth of the range
  rig.send(drag(400));          // and down past the bottom, clamped
  // The overshoot is not remembered: the drag goes on from the clamped 0, and 20 pixels up give 1.
  // Had the extra distance been kept, the value would still be 0.
  rig.send(drag(-20));
  rig.send(DragEndEvent{});
  EXPECT_FLOAT_EQ(rig.model.value(LEVEL), 1);
  // A wheel unit is a hundredth of the range, 0.1 here, and shift cuts it to 0.01. Two units down
  // without shift then take 0.2 off 1.01.
  rig.send(wheel(1, SHIFT));
  EXPECT_NEAR(rig.model.value(LEVEL), 1.01f, 1e-5);
  rig.send(wheel(-2));
  EXPECT_NEAR(rig.model.value(LEVEL), 0.81f, 1e-5);
  EXPECT_EQ(rig.model.history().undo_steps().size(), 3u);  // the drag and one per wheel turn
}

TEST(ParamKnob, ADoubleOrCommandClickResetsAndASingleClickDoesNothing) {
  Rig rig(knob(LEVEL));
  // A set outside a gesture records no undo step, so the two steps counted at the end are the two
  // resets.
  rig.model.edit(EditSource::Ui).set(LEVEL, 2);
  // Drains the set above, so that the next check sees only what the single click logs.
  rig.events();
  rig.send(click(1));
  EXPECT_TRUE(rig.events().empty());
  rig.send(click(2));
  EXPECT_EQ(rig.model.value(LEVEL), 5);
  rig.model.edit(EditSource::Ui).set(LEVEL, 3);
  rig.send(click(1, COMMAND));
  EXPECT_EQ(rig.model.value(LEVEL), 5);
  EXPECT_EQ(rig.model.history().undo_steps().size(), 2u);
}

// The position is never changed without a DragStart, and the end has no gesture to close. A wheel
// turn of zero or NaN must not even log an empty gesture.
TEST(ParamKnob, AStepQuietDragOrAnEndWithoutStartChangesNothing) {
  Rig rig(knob(LEVEL));
  rig.send(drag(-100));
  rig.send(DragEndEvent{});
  rig.send(wheel(0));
  rig.send(wheel(NAN));
  EXPECT_TRUE(rig.events().empty());
}

TEST(ParamKnob, ASteppedKnobWheelsByOneLabelAndDragsByPosition) {
  Rig rig(knob(MODE));
  EXPECT_EQ(rig.binding->display(rig.model).steps, 3);
  // On a stepped param the sign of the turn decides: 0.2 is already enough for a full label, from
  // 0 to 1.
  rig.send(wheel(0.2f));
  EXPECT_EQ(rig.model.value(MODE), 1);
  rig.send(wheel(3));
  rig.send(wheel(3));
  EXPECT_EQ(rig.model.value(MODE), 2);  // clamped at the last label
  rig.send(wheel(-0.1f));
  EXPECT_EQ(rig.model.value(MODE), 1);
  rig.send(DragStartEvent{});
  // The middle label sits at 0.5 of the travel and 60 of 200 pixels take off 0.3. The remaining
  // 0.2 times 2 is 0.4, which rounds to label 0.
  rig.send(drag(60));  // 0.5 - 0.3 = 0.2 of the travel: the first label
  rig.send(DragEndEvent{});
  EXPECT_EQ(rig.model.value(MODE), 0);
}

TEST(ParamKnob, ABipolarContinuousKnobDrawsFromTheMiddle) {
  Rig pan(knob(PAN));
  // Pan's 0 lies halfway between -1 and 1, so value and origin are both 0.5. Level also shows 0.5
  // but has no origin set, so the two states differ only in that.
  EXPECT_EQ(pan.binding->display(pan.model), (ControlState{.value = 0.5f, .origin = 0.5f}));
  Rig level(knob(LEVEL));
  EXPECT_EQ(level.binding->display(level.model), (ControlState{.value = 0.5f}));
}

TEST(ParamToggle, EveryClickFlipsOnceAsItsOwnStep) {
  Rig rig(std::make_unique<ParamToggle>(POWER), control(ControlKind::toggle(), &TOGGLE2));
  EXPECT_EQ(rig.binding->display(rig.model), (ControlState{.value = 0, .steps = 2}));
  rig.send(click(1));
  EXPECT_EQ(rig.model.value(POWER), 1);
  // The click count is ignored, so a double click, arriving as counts 1 and 2, flips twice and
  // ends where it began. Command flips as well instead of resetting.
  rig.send(click(2));
  EXPECT_EQ(rig.model.value(POWER), 0);
  rig.send(click(1, COMMAND));
  EXPECT_EQ(rig.model.value(POWER), 1);
  rig.send(DragStartEvent{});
  rig.send(drag(-300));
  rig.send(wheel(1));
  // The toggle ignores drags and the wheel, so there are still just the three steps from the
  // clicks.
  EXPECT_EQ(rig.model.value(POWER), 1);
  EXPECT_EQ(rig.model.history().undo_steps().size(), 3u);
}

TEST(ParamSelector, APressPicksThePositionAndTheClickCommitsIt) {
  // A 40 × 100 control: thumb 24 (0.6 × 40), so positions run from y 12 (top) to y 88.
  Rig rig(std::make_unique<ParamSelector>(MODE), control(ControlKind::selector()));
  rig.send(click(1));
  EXPECT_TRUE(rig.events().empty());  // no press, nothing to commit
  // The top of the travel is the last label. A press only remembers the position, so the log stays
  // empty until the click.
  rig.send(press(12));
  EXPECT_TRUE(rig.events().empty());
  rig.send(click(1));
  EXPECT_EQ(rig.model.value(MODE), 2);
  // y 50 is the middle position, so had the right press counted, the next click would have set 1.
  rig.send(press(50, MouseButton::right()));
  rig.send(click(1));
  EXPECT_EQ(rig.model.value(MODE), 2);  // a right press picks nothing
  // From the foot at 88 this is 33 of 76 pixels, or 0.43 of the travel. Times 2 that is 0.87,
  // which rounds to position 1.
  rig.send(press(55));
  rig.send(click(1));
  EXPECT_EQ(rig.model.value(MODE), 1);
  rig.send(press(88));
  rig.send(click(1, COMMAND));  // command resets instead of committing
  EXPECT_EQ(rig.model.value(MODE), 0);
  // Moves the value off 0 directly, without an undo step. If position 0 from the last press were
  // still pending, the next click would bring it back.
  rig.model.edit(EditSource::Ui).set(MODE, 2);
  rig.send(click(1));
  EXPECT_EQ(rig.model.value(MODE), 2);  // the reset dropped the pending position
  // Two commits and one reset, each a step of its own. The stray clicks added none.
  EXPECT_EQ(rig.model.history().undo_steps().size(), 3u);
}

TEST(ParamSelector, DragsMoveOverTheTravelAndClearAPendingPress) {
  Rig rig(std::make_unique<ParamSelector>(MODE), control(ControlKind::selector()));
  // Leaves position 0 pending. If the drag did not clear it, the click after the drag would set 0
  // again and record a second step.
  rig.send(press(88));
  rig.send(DragStartEvent{});
  // The travel is the height less the thumb, 100 - 24 = 76, so 38 pixels are 0.5 of it, the middle
  // one of three labels.
  rig.send(drag(-38));  // half of the 76-pixel travel
  rig.send(DragEndEvent{});
  rig.send(click(1));
  EXPECT_EQ(rig.model.value(MODE), 1);
  EXPECT_EQ(rig.model.history().undo_steps().size(), 1u);
}

TEST(ParamSelector, TheWheelStepsOnePositionAndIgnoresASingleLabel) {
  Rig rig(std::make_unique<ParamSelector>(MODE), control(ControlKind::toggle(), &TOGGLE3));
  EXPECT_EQ(rig.binding->display(rig.model).steps, 3);
  rig.send(wheel(0.5f));
  EXPECT_EQ(rig.model.value(MODE), 1);
  rig.send(wheel(-4));
  EXPECT_EQ(rig.model.value(MODE), 0);
  Rig single(std::make_unique<ParamSelector>(SINGLE), control(ControlKind::selector()));
  // With one label there is nowhere to go, and not even an empty gesture is logged.
  single.send(wheel(1));
  EXPECT_TRUE(single.events().empty());
}

TEST(Dimmed, DrawsTheInnerStateDimmedByItsRuleAndForwardsEvents) {
  const std::array<std::uint32_t, 1> power = {POWER};
  // The rule gets its values in the order of params(): the inner binding's own first, then the
  // listed ones. So v[0] is Level and v[1] is Power.
  const DimRule power_on = [](std::span<const float> v) { return v[1] >= 0.5f; };
  Rig rig(std::make_unique<Dimmed>(knob(LEVEL), power_on, power));
  const std::span<const std::uint32_t> listed = rig.binding->params();
  EXPECT_EQ(std::vector<std::uint32_t>(listed.begin(), listed.end()), (std::vector<std::uint32_t>{LEVEL, POWER}));
  EXPECT_EQ(rig.binding->display(rig.model), (ControlState{.value = 0.5f}));
  rig.model.edit(EditSource::Ui).set(POWER, 1);
  EXPECT_EQ(rig.binding->display(rig.model), (ControlState{.value = 0.5f, .dimmed = true}));
  // Level is already at its default, so this reset changes nothing. The ten wheel units after it
  // add 1 to 5.
  rig.send(click(2));
  rig.send(wheel(10));
  EXPECT_FLOAT_EQ(rig.model.value(LEVEL), 6);  // still operable while dimmed
  EXPECT_FALSE(rig.binding->describe(rig.model));
  EXPECT_FALSE(rig.binding->cursor());
}

TEST(Controller, ControlEventsReachTheirBindingAsUiEdits) {
  std::vector<std::unique_ptr<Binding>> bindings;
  bindings.push_back(std::make_unique<Unbound>());
  bindings.push_back(knob(LEVEL));
  Controller controller(std::move(bindings));
  Model model(TABLE);
  Edit edit = model.edit(EditSource::Ui);
  // A control's id is its position in the binding list: 1 is the knob and 0 the Unbound, which
  // ignores the wheel.
  controller.handle_control(edit, 1, wheel(10));
  controller.handle_control(edit, 0, wheel(10));
  EXPECT_FLOAT_EQ(model.value(LEVEL), 6);
  LogCursor cursor = 0;
  const LogRuns runs = model.log().read(cursor);
  // Begin, set and end from the knob's turn, so the event sent to Unbound logged nothing.
  ASSERT_EQ(runs.size(), 3u);
  for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].source, EditSource::Ui);
  // Id 2 equals the list's size, the first invalid one. The death check runs in a child process,
  // so this one goes on.
  EXPECT_DEATH(controller.handle_control(edit, 2, wheel(1)), "control id outside the binding list");
}

}  // namespace
}  // namespace quillframe
