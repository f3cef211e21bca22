// Model and Edit: values, gestures, the log they write and the undo steps they record.

#include "model/model.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "model/test_table.h"

namespace quillframe {
namespace {

using namespace quillframe::testing;

// Reads the whole log since the last call.
struct LogReader {
  // A test can set this to the log's end to skip everything logged during its setup.
  LogCursor cursor = 0;
  std::vector<ModelEvent> next(const Model& model) {
    const LogRuns runs = model.log().read(cursor);
    std::vector<ModelEvent> out;
    for (std::size_t i = 0; i < runs.size(); ++i) out.push_back(runs[i]);
    return out;
  }
};

// The default lies between two steps, to show that a model rounds its defaults: 1.6 becomes 2.
constexpr std::array<ParamSpec, 1> ODD_DEFAULT = {ParamSpec::stepped("Odd", MODES, 1.6f)};

TEST(Model, StartsAtTheClampedDefaults) {
  Model model(TABLE);
  // The same address means that the model refers to the table and does not copy it, so the table
  // has to outlive the model.
  EXPECT_EQ(model.specs().data(), TABLE.data());
  EXPECT_EQ(std::vector<float>(model.values().begin(), model.values().end()),
            (std::vector<float>{5, 0, 0, 10}));
  EXPECT_FALSE(model.any_gesture_open());
  // The starting values are not logged, so a reader has to take them from values().
  EXPECT_EQ(model.log().end(), 0u);
  EXPECT_TRUE(model.history().undo_steps().empty());
  EXPECT_EQ(model.history().limit(), 100u);
  EXPECT_EQ(Model(ODD_DEFAULT).value(0), 2);
}

TEST(Model, SetClampsRoundsAndLogsOnlyChanges) {
  Model model(TABLE);
  LogReader reader;
  Edit edit = model.edit(EditSource::Ui);
  edit.set(LEVEL, 42);
  EXPECT_EQ(model.value(LEVEL), 10);
  edit.set(LEVEL, 10);  // unchanged: nothing logged
  // A value halfway between two steps rounds up.
  edit.set(MODE, 1.5f);
  EXPECT_EQ(model.value(MODE), 2);
  // NaN is not kept: it is stored as 0, and that change is logged like any other.
  edit.set(LEVEL, NAN);
  EXPECT_EQ(model.value(LEVEL), 0);
  // The centre, 10, is also Time's default, so this set changes nothing and is missing from the
  // expected log.
  edit.set_normalized(TIME, 0.5f);
  EXPECT_FLOAT_EQ(model.value(TIME), 10);  // the skew's centre
  edit.set_normalized(TIME, 1);
  EXPECT_EQ(model.value(TIME), 100);
  const std::vector<ModelEvent> expected = {
      {EventKind::Set, EditSource::Ui, LEVEL, 10},
      {EventKind::Set, EditSource::Ui, MODE, 2},
      {EventKind::Set, EditSource::Ui, LEVEL, 0},
      {EventKind::Set, EditSource::Ui, TIME, 100},
  };
  EXPECT_EQ(reader.next(model), expected);
  EXPECT_TRUE(model.history().undo_steps().empty());  // sets outside a gesture record nothing
}

TEST(Model, ADragIsOneUndoStepFromItsStart) {
  Model model(TABLE);
  LogReader reader;
  Edit edit = model.edit(EditSource::Ui);
  edit.begin(LEVEL);
  for (float v : {5.5f, 6.0f, 7.25f, 8.0f}) edit.set(LEVEL, v);
  EXPECT_TRUE(model.gesture(LEVEL).open());
  // Undo is turned down while a gesture is open, since it would change values under the drag.
  EXPECT_FALSE(model.undo());  // refused mid-drag
  edit.end(LEVEL);
  ASSERT_EQ(model.history().undo_steps().size(), 1u);
  EXPECT_EQ(model.history().undo_steps()[0], (UndoStep{{LEVEL, 5, 8}}));
  const std::vector<ModelEvent> events = reader.next(model);
  // Begin, four sets and end.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events.front().kind, EventKind::GestureBegin);
  EXPECT_EQ(events.back().kind, EventKind::GestureEnd);

  edit.begin(LEVEL);
  edit.set(LEVEL, 3);
  // Begin and end values are both 8, so no step is added, though both sets are logged.
  edit.set(LEVEL, 8);  // back where it began
  edit.end(LEVEL);
  EXPECT_EQ(model.history().undo_steps().size(), 1u);

  edit.end(LEVEL);  // idle: nothing happens
  // Begin, two sets and end from the second drag. The end on the idle parameter logged nothing.
  EXPECT_TRUE(reader.next(model).size() == 4u);
}

TEST(Model, TheFirstOpenerKeepsTheGesture) {
  Model model(TABLE);
  // Each call makes a new Edit, so the open gesture with its start and owner is kept in the model.
  model.edit(EditSource::Ui).begin(LEVEL);
  model.edit(EditSource::Ui).set(LEVEL, 7);
  model.edit(EditSource::History).begin(LEVEL);  // already open: no new start, no new owner
  EXPECT_EQ(model.gesture(LEVEL).start, 5);
  EXPECT_EQ(model.gesture(LEVEL).owner, EditSource::Ui);
  model.edit(EditSource::Ui).end(LEVEL);
  EXPECT_EQ(model.history().undo_steps().size(), 1u);

  // Only user gestures become undo steps.
  model.edit(EditSource::Host).begin(LEVEL);
  // The value does change from 7 to 1, so only the Host source keeps this from becoming a step.
  model.edit(EditSource::Host).set(LEVEL, 1);
  model.edit(EditSource::Host).end(LEVEL);
  EXPECT_EQ(model.history().undo_steps().size(), 1u);
}

TEST(Model, AHostValueDuringADragIsLoggedAsHost) {
  Model model(TABLE);
  LogReader reader;
  model.edit(EditSource::Ui).begin(LEVEL);
  model.edit(EditSource::Ui).set(LEVEL, 6);
  // The host may write into a gesture that the user holds open. The event keeps its own source and
  // so can be told apart from the drag's sets.
  model.edit(EditSource::Host).set(LEVEL, 9);
  model.edit(EditSource::Ui).end(LEVEL);
  const std::vector<ModelEvent> events = reader.next(model);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2], (ModelEvent{EventKind::Set, EditSource::Host, LEVEL, 9}));
  // The step ends at the value found when the gesture closes, 9, even though the host set it last.
  EXPECT_EQ(model.history().undo_steps().back(), (UndoStep{{LEVEL, 5, 9}}));
}

TEST(Model, UndoAndRedoReplayAsHistory) {
  Model model(TABLE);
  Edit edit = model.edit(EditSource::Ui);
  edit.reset(LEVEL);  // already at the default: no step
  EXPECT_TRUE(model.history().undo_steps().empty());
  edit.begin(LEVEL);
  edit.set(LEVEL, 2);
  edit.end(LEVEL);
  edit.begin(POWER);
  edit.set(POWER, 1);
  edit.end(POWER);

  LogReader reader;
  // Skips the events of the two drags, so that only the replay is compared.
  reader.cursor = model.log().end();
  ASSERT_TRUE(model.undo());
  EXPECT_EQ(model.value(POWER), 0);
  // An undo is logged as a full gesture of its own. The begin carries the value before the change,
  // 1, and the end the value after it, 0.
  const std::vector<ModelEvent> expected = {
      {EventKind::GestureBegin, EditSource::History, POWER, 1},
      {EventKind::Set, EditSource::History, POWER, 0},
      {EventKind::GestureEnd, EditSource::History, POWER, 0},
  };
  EXPECT_EQ(reader.next(model), expected);
  ASSERT_TRUE(model.undo());
  EXPECT_EQ(model.value(LEVEL), 5);
  // Both steps are undone, so there is nothing left and undo returns false.
  EXPECT_FALSE(model.undo());
  EXPECT_EQ(model.history().redo_steps().size(), 2u);

  // The step undone last is redone first: Level goes back to 2, while Power's step stays in the
  // redo list.
  ASSERT_TRUE(model.redo());
  EXPECT_EQ(model.value(LEVEL), 2);
  EXPECT_EQ(model.history().undo_steps().size(), 1u);  // replay recorded no step of its own
  EXPECT_EQ(model.history().redo_steps().size(), 1u);

  // Level goes from 2 to 5, a real change this time, so the reset records a step and drops Power's
  // redo.
  edit.reset(LEVEL);  // a new user change empties the redo list
  EXPECT_TRUE(model.history().redo_steps().empty());
  EXPECT_FALSE(model.redo());
  EXPECT_EQ(model.history().undo_steps().size(), 2u);
}

TEST(Model, OnlyTheNewestHundredStepsAreKept) {
  Model model(TABLE);
  Edit edit = model.edit(EditSource::Ui);
  // Odd steps set 30 and even ones 20, so every gesture changes the value and is recorded.
  for (int step = 1; step <= 101; ++step) {
    edit.begin(TIME);
    edit.set(TIME, static_cast<float>(step % 2 == 0 ? 20 : 30));
    edit.end(TIME);
  }
  EXPECT_EQ(model.history().undo_steps().size(), 100u);
  int undone = 0;
  while (model.undo()) ++undone;
  EXPECT_EQ(undone, 100);
  // The first step, from 10 to 30, was pushed out by the 101st, so undoing stops at 30 and never
  // gets back to the default 10.
  EXPECT_EQ(model.value(TIME), 30);  // the value after the first, forgotten step
}

TEST(Model, AGroupIsOneStepUndoneInReverse) {
  Model model(TABLE);
  const std::array<float, 4> preset = {1, 2, 1, 10};  // Time equals its current value
  // A group takes one value for each parameter in table order. Those that change are recorded
  // together as one step, and Time, which does not, is left out.
  model.edit(EditSource::Ui).group(preset);
  ASSERT_EQ(model.history().undo_steps().size(), 1u);
  EXPECT_EQ(model.history().undo_steps()[0],
            (UndoStep{{LEVEL, 5, 1}, {MODE, 0, 2}, {POWER, 0, 1}}));

  LogReader reader;
  reader.cursor = model.log().end();
  ASSERT_TRUE(model.undo());
  std::vector<std::uint32_t> order;
  for (const ModelEvent& e : reader.next(model)) {
    if (e.kind == EventKind::Set) order.push_back(e.index);
  }
  // The changes were made as Level, Mode, Power, and the undo runs through them backwards.
  EXPECT_EQ(order, (std::vector<std::uint32_t>{POWER, MODE, LEVEL}));
  EXPECT_EQ(std::vector<float>(model.values().begin(), model.values().end()),
            (std::vector<float>{5, 0, 0, 10}));

  // The only step was just undone, so an empty undo list shows that a group without changes adds
  // none, and that it still closes properly.
  const std::array<float, 4> same = {5, 0, 0, 10};
  model.edit(EditSource::Ui).group(same);
  EXPECT_TRUE(model.history().undo_steps().empty());
  EXPECT_FALSE(model.history().group_open());
}

// The table has four entries, so 4 is the first index past it. Reads are checked as well as edits,
// and each death check runs in a child process.
TEST(ModelDeathTest, AnIndexOutsideTheTableStops) {
  Model model(TABLE);
  EXPECT_DEATH(model.edit(EditSource::Ui).set(4, 1), "index outside the table");
  EXPECT_DEATH(model.edit(EditSource::Ui).begin(99), "index outside the table");
  EXPECT_DEATH((void)model.value(4), "index outside the table");
}

}  // namespace
}  // namespace quillframe
