// EditorState over a small test layout with page groups: the definition checks and their stop
// messages, the index of controls per parameter, pages, descriptions, level matching, the
// engine forwarding and the event log's bound.

#include "editor/editor_state.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_widget.h"
#include "editor/fake_link.h"
#include "editor/inert_binding.h"
#include "model/dimmed.h"
#include "model/param_knob.h"
#include "model/param_selector.h"
#include "model/param_toggle.h"
#include "model/unbound.h"
#include "ui/raster.h"

namespace quillframe {
namespace {

using testing::FakeLink;
using testing::LinkRecord;

constexpr std::array<std::string_view, 3> SHAPES = {"Sine", "Saw", "Square"};

constexpr std::array<ParamSpec, 4> TABLE = {
    ParamSpec::continuous("Level", 0, 10, 5).with_unit("dB").with_decimals(1).id(1),
    ParamSpec::stepped("Shape", SHAPES, 0).id(2),
    ParamSpec::toggle("Power", 1).id(3),
    ParamSpec::continuous("Gain", 0, 4, 1).with_decimals(2).id(4),
};
constexpr std::uint32_t LEVEL = 0, SHAPE = 1, POWER = 2, GAIN = 3;

constexpr Raster PAGE{};
// Every page is the same empty raster, because these tests use only how many pages a group has.
constexpr std::array<const Raster*, 3> THREE_PAGES = {&PAGE, &PAGE, &PAGE};
constexpr std::array<const Raster*, 2> TWO_PAGES = {&PAGE, &PAGE};
constexpr std::array<PageGroup, 2> GROUPS = {{
    {"tabs", THREE_PAGES, {0, 0, 100, 50}},
    {"side", TWO_PAGES, {0, 50, 100, 50}},
}};

constexpr std::array<Control, 6> CONTROLS = {{
    {{0, 0, 40, 40}, "level", nullptr, ControlKind::knob(), 0},
    {{40, 0, 40, 40}, "shape", nullptr, ControlKind::selector(), 1},
    {{80, 0, 20, 20}, "power", nullptr, ControlKind::button(), 2},
    {{0, 40, 40, 40}, "gain", nullptr, ControlKind::knob(), 3},
    {{40, 40, 60, 10}, "preset", nullptr, ControlKind::preset(), 4},
    {{0, 80, 100, 20}, "meter", nullptr, ControlKind::meter(), 5},
}};
constexpr Layout LAYOUT{CONTROLS, GROUPS, {100, 100}};
// Without page groups construction sends no messages, so the tests that count or compare
// everything sent start from an empty record.
constexpr Layout FLAT{CONTROLS, {}, {100, 100}};

bool power_off(std::span<const float> v) { return v[1] < 0.5f; }

constexpr std::array<std::uint32_t, 1> READS_POWER = {POWER};

// Builds a fresh list each time, since the bindings are held by owning pointers and a state takes
// them over. The order is that of CONTROLS, one entry per control, which lets a test swap in a
// wrong one by its index.
Bindings bindings() {
  Bindings list;
  // The level knob also depends on POWER for its dimming, so it counts as a control of both
  // parameters.
  list.push_back(std::make_unique<Dimmed>(std::make_unique<ParamKnob>(LEVEL, KnobFeel{}), power_off, READS_POWER));
  list.push_back(std::make_unique<ParamSelector>(SHAPE));
  list.push_back(std::make_unique<ParamToggle>(POWER));
  list.push_back(std::make_unique<ParamKnob>(GAIN, KnobFeel{}));
  // The preset control describes itself only through the session.
  list.push_back(std::make_unique<testing::InertBinding>());
  list.push_back(std::make_unique<Unbound>());
  return list;
}

// The record is shared with the link that the state owns, so a test can queue host changes and
// read what was sent. It is declared first because members are initialised in that order and the
// link is made from it.
struct Fixture {
  std::shared_ptr<LinkRecord> record = std::make_shared<LinkRecord>();
  EditorState state;

  explicit Fixture(const Layout& layout = LAYOUT)
      : state(layout, TABLE, bindings(), std::make_unique<FakeLink>(record)) {}
};

std::string definition_error(const Layout& layout, Bindings list) {
  const Status status = EditorState::check_definition(layout, TABLE, list);
  return status ? "<ok>" : status.error();
}

TEST(EditorDefinition, EveryMisfitIsNamedWithTheControl) {
  EXPECT_EQ(definition_error(LAYOUT, bindings()), "<ok>");

  Bindings short_list = bindings();
  short_list.pop_back();
  EXPECT_EQ(definition_error(LAYOUT, std::move(short_list)), "one binding per control is required");

  constexpr std::array<std::uint32_t, 1> READS_NINE = {9};
  // The knob's own parameter is fine here; the bad index comes from what the dimming reads, and
  // that is checked too.
  Bindings past_end = bindings();
  past_end[0] = std::make_unique<Dimmed>(std::make_unique<ParamKnob>(LEVEL, KnobFeel{}), power_off, READS_NINE);
  EXPECT_EQ(definition_error(LAYOUT, std::move(past_end)),
            "control \"knob.level\" is bound to param 9 but the param table has only 4 entries");

  Bindings wrong_kind = bindings();
  wrong_kind[2] = std::make_unique<ParamKnob>(POWER, KnobFeel{});
  EXPECT_EQ(definition_error(LAYOUT, std::move(wrong_kind)),
            "control \"button.power\" is a button but is bound with ParamKnob, which drives knobs. Use the "
            "button's own binding");

  Bindings not_stepped = bindings();
  not_stepped[1] = std::make_unique<ParamSelector>(GAIN);
  EXPECT_EQ(definition_error(LAYOUT, std::move(not_stepped)),
            "control \"selector.shape\" uses ParamSelector on param \"Gain\", which is not stepped. Make it "
            "ParamSpec::stepped(..), or use a fader for a continuous param");

  // 65537 groups are more than the 65536 that sixteen bits can number.
  const std::vector<PageGroup> too_many(65537, GROUPS[0]);
  EXPECT_EQ(definition_error(Layout{CONTROLS, too_many, {100, 100}}, bindings()), "page groups fit u16");
}

TEST(EditorDefinition, AMisfitStopsConstructionWithItsMessage) {
  Bindings wrong = bindings();
  wrong[5] = std::make_unique<ParamToggle>(POWER);
  // The expected text is a regular expression, hence the escaped dot, and has to match only part
  // of the message.
  EXPECT_DEATH(EditorState(LAYOUT, TABLE, std::move(wrong), std::make_unique<FakeLink>(std::make_shared<LinkRecord>())),
               "control \"meter\\.meter\" is a meter but is bound with ParamToggle");
}

TEST(EditorState, SvgIdsNameTheKindAndTheControl) {
  EXPECT_EQ(svg_id(CONTROLS[0]), "knob.level");
  EXPECT_EQ(svg_id(CONTROLS[4]), "preset.preset");
  const Control radio{{}, "ignored", nullptr, ControlKind::radio(3, "waves"), 0};
  // A radio control is named by the group and number of its kind; its own name plays no part.
  EXPECT_EQ(svg_id(radio), "radio.waves.3");
}

TEST(EditorState, ConstructionShowsTheFirstPageOfEveryGroupAndIndexesTheControls) {
  Fixture f;
  // One message per group, in group order, tells the engine that page 0 is showing.
  EXPECT_EQ(f.record->sent, (std::vector<Message>{Message::page_shown(0, 0), Message::page_shown(1, 0)}));
  EXPECT_EQ(std::vector<std::uint16_t>(f.state.pages().begin(), f.state.pages().end()),
            (std::vector<std::uint16_t>{0, 0}));
  const auto controls_of = [&](std::uint32_t p) {
    const auto list = f.state.param_controls(p);
    return std::vector<ControlId>(list.begin(), list.end());
  };
  EXPECT_EQ(controls_of(LEVEL), (std::vector<ControlId>{0}));
  EXPECT_EQ(controls_of(POWER), (std::vector<ControlId>{0, 2}));  // the dimmed knob reads it too
  EXPECT_EQ(controls_of(GAIN), (std::vector<ControlId>{3}));
  ASSERT_EQ(f.state.live().meters.size(), 1u);
  EXPECT_EQ(f.state.live().meters[0].control, 5);
  EXPECT_EQ(f.state.live().scope_capture.size(), 4096u);
  EXPECT_FALSE(f.state.changed());
  EXPECT_EQ(f.state.theme(), Theme{});

  Fixture flat(FLAT);
  EXPECT_TRUE(flat.record->sent.empty());
  EXPECT_TRUE(flat.state.pages().empty());
}

TEST(EditorState, ShowPageSendsOnlyChanges) {
  Fixture f;
  f.record->sent.clear();
  f.state.show_page(0, 0);
  EXPECT_TRUE(f.record->sent.empty());
  EXPECT_FALSE(f.state.pages_changed());
  f.state.show_page(0, 2);
  EXPECT_EQ(f.record->sent, (std::vector<Message>{Message::page_shown(0, 2)}));
  EXPECT_TRUE(f.state.take_pages_changed());
  EXPECT_FALSE(f.state.pages_changed());
  // The side group has pages 0 and 1, so 2 is the first index past its end.
  EXPECT_DEATH(f.state.show_page(1, 2), "page group side has no page 2");
}

TEST(EditorState, DescribeUsesTheBindingThePresetCommentOrTheFirstParameter) {
  Fixture f;
  EXPECT_EQ(f.state.describe(0), "Level  5.0 dB");
  EXPECT_EQ(f.state.describe(1), "Shape  Sine");
  EXPECT_EQ(f.state.describe(2), "Power  On");
  // Control 4's binding doesn't describe itself, so there is nothing to show until the preset has
  // a comment.
  EXPECT_EQ(f.state.describe(4), std::nullopt);
  f.state.presets().comment = "warm and round";
  EXPECT_EQ(f.state.describe(4), "warm and round");
  EXPECT_EQ(f.state.describe(5), std::nullopt);
}

TEST(EditorState, MatchLevelSetsTheGainAsOneGestureWhenThereIsALevel) {
  Fixture f;
  f.record->sent.clear();
  f.state.live().levels[1] = {0.0005f, NAN};  // silent
  EXPECT_FALSE(f.state.match_level(1, GAIN, 0));
  EXPECT_FALSE(f.state.match_level(4, GAIN, 0));
  // One of the two values is NaN, and still the other, 0.25, is enough for a level, as the later
  // match shows. The refusal right below is due to parameter 17, which the table doesn't have.
  f.state.live().levels[2] = {NAN, 0.25f};
  EXPECT_FALSE(f.state.match_level(2, 17, 0));
  EXPECT_TRUE(f.record->sent.empty());
  // -6.0206 dB is a factor of 10^(-6.0206 / 20), about 0.5, and 0.5 over the measured 0.25 asks
  // for a gain of 2.
  EXPECT_TRUE(f.state.match_level(2, GAIN, -6.0206f));  // 0.5 / 0.25
  EXPECT_NEAR(f.state.model().value(GAIN), 2.0f, 1e-4);
  ASSERT_EQ(f.record->sent.size(), 3u);
  EXPECT_EQ(f.record->sent[0], Message::gesture_begin(GAIN));
  EXPECT_EQ(f.record->sent[1].kind, MessageKind::SetValue);
  EXPECT_EQ(f.record->sent[2], Message::gesture_end(GAIN));
  EXPECT_EQ(f.state.model().history().undo_steps().size(), 1u);
  // 60 dB is a factor of 1000, which asks for a gain of 4000; the parameter ends at 4.
  EXPECT_TRUE(f.state.match_level(2, GAIN, 60));  // clamped to the range
  EXPECT_EQ(f.state.model().value(GAIN), 4);
}

TEST(EditorState, HostChangesAreAppliedButNeverEchoedAndNeverMarkThePresetModified) {
  Fixture f(FLAT);
  // Two of the four are unusable, an index past the table and a value that isn't a number. They
  // are skipped one by one: Shape, which comes after them, is still set, and pump counts all four.
  f.record->host_changes = {{LEVEL, 7}, {9, 1}, {GAIN, NAN}, {SHAPE, 2}};
  EXPECT_EQ(f.state.pump(), 4u);
  EXPECT_EQ(f.state.model().value(LEVEL), 7);
  EXPECT_EQ(f.state.model().value(SHAPE), 2);
  EXPECT_EQ(f.state.model().value(GAIN), 1);
  EXPECT_TRUE(f.record->sent.empty());
  EXPECT_FALSE(f.state.presets().modified);
  // Changes from pump don't raise the changed flag, while the set of values handed to handle_host
  // below does.
  EXPECT_FALSE(f.state.take_changed());

  // A set of values covers the whole table, not just the parameters it names. Shape, at 2 until
  // now, isn't named and goes back to its default 0; Gain's infinity is not taken and it stays at
  // 1. The engine gets the result as one load of four values and no messages.
  f.state.handle_host({HostUpdate::Values{{{LEVEL, 2}, {GAIN, INFINITY}}}});
  ASSERT_EQ(f.record->loads.size(), 1u);
  EXPECT_EQ(f.record->loads[0], (std::vector<float>{2, 0, 1, 1}));
  EXPECT_TRUE(f.record->sent.empty());
  EXPECT_TRUE(f.state.take_changed());
  EXPECT_FALSE(f.state.presets().modified);
}

TEST(EditorState, OnlyEditsOutsideAPresetApplicationMarkItModified) {
  Fixture f(FLAT);
  f.state.presets().applying = true;
  // The scope is a temporary, so it ends with this statement, and what the wheel changed is sent
  // at once.
  f.state.edit().control_event(3, WheelEvent{{}, {0, 5}});
  EXPECT_FALSE(f.state.presets().modified);
  // The applying flag holds back the modified mark only; the state still counts as changed.
  EXPECT_TRUE(f.state.take_changed());
  f.state.presets().applying = false;
  f.state.edit().control_event(3, WheelEvent{{}, {0, 5}});
  EXPECT_TRUE(f.state.presets().modified);
  EXPECT_EQ(f.record->sent.size(), 6u);  // begin, value, end twice
}

TEST(EditorState, SetWidgetReplacesTheControlsEarlierFactory) {
  class Nothing final : public EditorWidget {
   public:
    explicit Nothing(int tag) : tag(tag) {}
    bool update(const EditorState&) override { return false; }
    void draw(Pixmap&, const Rect&, const Transform&, const ControlState&) override {}
    int tag;
  };
  Fixture f;
  f.state.set_widget(5, [](const EditorState&) { return std::make_unique<Nothing>(1); });
  f.state.set_widget(4, [](const EditorState&) { return std::make_unique<Nothing>(2); });
  // The second factory for control 5 takes the place of the first, so two entries remain, with 4
  // ahead of 5.
  f.state.set_widget(5, [](const EditorState&) { return std::make_unique<Nothing>(3); });
  ASSERT_EQ(f.state.widgets().size(), 2u);
  EXPECT_EQ(f.state.widgets()[0].first, 4);
  EXPECT_EQ(f.state.widgets()[1].first, 5);
  const auto made = f.state.widgets()[1].second(f.state);
  EXPECT_EQ(static_cast<const Nothing&>(*made).tag, 3);
}

// A long run of host automation and edits, with the editor closed and with a view that reads
// the log now and then: the log never holds more than what its slowest reader has not read.
TEST(EditorState, TheEventLogStaysBoundedWithAndWithoutAView) {
  for (const bool view : {false, true}) {
    Fixture f(FLAT);
    const ViewHold hold = view ? f.state.hold_view() : nullptr;
    std::size_t largest = 0;
    for (int i = 0; i < 20000; ++i) {
      f.record->host_changes = {{LEVEL, static_cast<float>(i % 10)}, {GAIN, static_cast<float>(i % 4)}};
      f.state.pump();
      if (i % 7 == 0) {
        f.state.edit().control_event(3, WheelEvent{{}, {0, i % 2 ? 1.0f : -1.0f}});
      }
      // Only the run with a view compacts the log here. In the closed run pump and the edits have
      // to keep it short by themselves, though 20000 rounds bring 40000 host changes.
      if (view && i % 5 == 0) {
        f.state.read_view_events();
        f.state.compact_log();
      }
      // The peak is taken every round, since a look at the end alone would miss a log that grew
      // and was cut again.
      largest = std::max(largest, f.state.model().log().size());
    }
    EXPECT_LE(largest, 64u) << (view ? "with a view" : "closed");
    EXPECT_EQ(f.state.model().log().capacity(), 256u);  // never grew
  }
}

// The engine writes telemetry only while someone reads it: each open view counts as a reader
// from the moment it holds the state until the hold is dropped.
TEST(EditorState, AViewHoldWatchesTheTelemetryForAsLongAsItLives) {
  Fixture f(FLAT);
  EXPECT_EQ(f.record->telemetry_readers, 0);
  {
    const ViewHold hold = f.state.hold_view();
    EXPECT_EQ(f.record->telemetry_readers, 1);
    const ViewHold copy = hold;  // copies share the one watch
    EXPECT_EQ(f.record->telemetry_readers, 1);
  }
  EXPECT_EQ(f.record->telemetry_readers, 0);
}

// What bindings post through the editor's edits reaches the view's queue, in order; an edit
// made outside the editor has nobody to ask.
TEST(EditorState, RequestsPostedThroughItsEditsAreHandedOverInOrder) {
  Fixture f(FLAT);
  f.state.edit()->post({EditorRequest::StepPreset{false}});
  f.state.edit()->post({EditorRequest::OpenPanel{4}});
  // An edit taken from the model directly isn't tied to the request queue, so this third request
  // is dropped and two remain.
  f.state.model().edit(EditSource::Host).post({EditorRequest::OpenBrowser{}});
  const std::vector<EditorRequest> taken = f.state.requests().take();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0], (EditorRequest{EditorRequest::StepPreset{false}}));
  EXPECT_EQ(std::get<EditorRequest::OpenPanel>(taken[1].what).control, 4);
  EXPECT_TRUE(f.state.requests().take().empty());
}

// An edit scope sends what it changed to the engine when it ends, as begin, values and end of
// the editor's own, and the view reads the same gesture from the log.
TEST(EditorState, AnEditScopeReachesTheEngineWhenItEnds) {
  Fixture f(FLAT);
  // The hold makes the view a reader of the log, so the gesture's events are kept until they are
  // read below.
  const ViewHold view = f.state.hold_view();
  {
    EditScope edit = f.state.edit();
    edit.control_event(3, DragStartEvent{});
    edit.control_event(3, DragEvent{{}, {0, -40}, {}});
    edit.control_event(3, DragEndEvent{});
    EXPECT_TRUE(f.record->sent.empty()) << "nothing before the scope ends";
  }
  ASSERT_EQ(f.record->sent.size(), 3u);
  EXPECT_EQ(f.record->sent.front(), Message::gesture_begin(GAIN));
  EXPECT_EQ(f.record->sent.back(), Message::gesture_end(GAIN));
  const LogRuns events = f.state.read_view_events();
  // The engine gets one value between begin and end, while the log may hold more than one for the
  // same drag, so only its two ends are fixed.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0].kind, EventKind::GestureBegin);
  EXPECT_EQ(events[events.size() - 1].kind, EventKind::GestureEnd);
  for (std::size_t k = 0; k < events.size(); ++k) {
    EXPECT_EQ(events[k].index, GAIN);
    EXPECT_EQ(events[k].source, EditSource::Ui);
  }
}

TEST(EditorState, UndoAndRedoForwardTheirValuesAndAreRefusedMidGesture) {
  Fixture f(FLAT);
  f.state.edit().control_event(0, WheelEvent{{}, {0, 10}});
  // Clears the wheel's own messages so that the count at the end covers only what follows.
  f.record->sent.clear();
  // The scope ends with the statement, but the gesture stays open until the drag end below, so
  // undo is refused in between.
  f.state.edit().control_event(3, DragStartEvent{});
  EXPECT_FALSE(f.state.undo());
  f.state.edit().control_event(3, DragEndEvent{});
  // The drag moved nothing and left no undo step, so this takes back the wheel's change to Level,
  // from 6 to 5.
  EXPECT_TRUE(f.state.undo());
  EXPECT_EQ(f.state.model().value(LEVEL), 5);
  EXPECT_TRUE(f.state.redo());
  EXPECT_FLOAT_EQ(f.state.model().value(LEVEL), 6);
  // One value each for undo and redo. The refused undo and the drag without movement sent none.
  std::size_t values = 0;
  for (const Message& m : f.record->sent) values += m.kind == MessageKind::SetValue;
  EXPECT_EQ(values, 2u);
}

}  // namespace
}  // namespace quillframe
