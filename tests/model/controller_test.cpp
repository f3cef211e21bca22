// Controller::handle_host: host values reach the model as Host edits; bad pairs never do.

#include "model/controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/test_table.h"

namespace quillframe {
namespace {

using namespace quillframe::testing;

constexpr float INF = std::numeric_limits<float>::infinity();

// Copies the values into a vector, so that they can be compared with an expected list and printed
// on failure.
std::vector<float> values_of(const Model& model) { return {model.values().begin(), model.values().end()}; }

TEST(Controller, AHostParamIsAClampedHostSet) {
  Model model(TABLE);
  const Controller controller;
  LogCursor cursor = 0;
  // 1.7 is rounded to the nearest step, 2. The host's value is logged as a lone Set, without a
  // gesture around it and without an undo step.
  controller.handle_host(model, {HostUpdate::Param{MODE, 1.7f}});
  EXPECT_EQ(model.value(MODE), 2);
  const LogRuns runs = model.log().read(cursor);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (ModelEvent{EventKind::Set, EditSource::Host, MODE, 2}));
  EXPECT_FALSE(model.any_gesture_open());
  EXPECT_TRUE(model.history().undo_steps().empty());
}

TEST(Controller, BadHostPairsAreDroppedBeforeAnyEdit) {
  Model model(TABLE);
  const Controller controller;
  // The table has four entries, so 4 is the first index past it.
  for (const HostUpdate::Param pair : {HostUpdate::Param{4, 1}, HostUpdate::Param{0xFFFF'FFFFu, 1},
                                       HostUpdate::Param{LEVEL, NAN}, HostUpdate::Param{LEVEL, INF},
                                       HostUpdate::Param{LEVEL, -INF}}) {
    controller.handle_host(model, {pair});
  }
  EXPECT_EQ(values_of(model), (std::vector<float>{5, 0, 0, 10}));
  // end() counts everything logged so far, so 0 rules out gesture events as well as sets.
  EXPECT_EQ(model.log().end(), 0u);
}

TEST(Controller, AValuesLoadSetsEveryParameterAndClearsTheHistory) {
  Model model(TABLE);
  const Controller controller;
  Edit edit = model.edit(EditSource::Ui);
  // Level is at its default already, so this records no step.
  edit.reset(LEVEL);
  edit.begin(LEVEL);
  edit.set(LEVEL, 1);
  edit.end(LEVEL);
  edit.begin(POWER);
  edit.set(POWER, 1);
  edit.end(POWER);
  // Moves the Power step to the redo list and leaves the Level step in the undo list, so the load
  // has something to clear in both.
  ASSERT_TRUE(model.undo());
  ASSERT_EQ(model.history().redo_steps().size(), 1u);

  // The later of two Time pairs wins, giving 60, and Mode's 9 is clamped to 2. The NaN pair is
  // dropped, so Level gets its default 5, whereas a direct set of NaN stores 0.
  controller.handle_host(model, {HostUpdate::Values{{{TIME, 50}, {MODE, 9}, {LEVEL, NAN}, {7, 3}, {TIME, 60}}}});
  EXPECT_EQ(values_of(model), (std::vector<float>{5, 2, 0, 60}));  // missing and bad pairs: defaults
  EXPECT_TRUE(model.history().undo_steps().empty());
  EXPECT_TRUE(model.history().redo_steps().empty());

  // An empty load is still a load and puts every parameter back to its default.
  controller.handle_host(model, {HostUpdate::Values{}});
  EXPECT_EQ(values_of(model), (std::vector<float>{5, 0, 0, 10}));
}

TEST(Controller, ALoadDuringADragIsNotPartOfTheDrag) {
  Model model(TABLE);
  const Controller controller;
  model.edit(EditSource::Ui).begin(LEVEL);
  model.edit(EditSource::Ui).set(LEVEL, 7);
  controller.handle_host(model, {HostUpdate::Values{{{LEVEL, 2}}}});
  // The gesture stays open, but its start moves from 5 to the loaded 2. Without that, the undo
  // step would lead back to a value from before the load.
  EXPECT_EQ(model.gesture(LEVEL).start, 2);
  model.edit(EditSource::Ui).set(LEVEL, 3);
  model.edit(EditSource::Ui).end(LEVEL);
  ASSERT_EQ(model.history().undo_steps().size(), 1u);
  EXPECT_EQ(model.history().undo_steps()[0], (UndoStep{{LEVEL, 2, 3}}));

  // A load that leaves the dragged value where it is records no step at the drag's end.
  model.edit(EditSource::Ui).begin(TIME);
  model.edit(EditSource::Ui).set(TIME, 40);
  controller.handle_host(model, {HostUpdate::Values{{{TIME, 40}}}});
  model.edit(EditSource::Ui).end(TIME);
  // The start moved to 40, where the drag also ends. The earlier Level step is gone because the
  // load cleared the history.
  EXPECT_TRUE(model.history().undo_steps().empty());
}

}  // namespace
}  // namespace quillframe
