// UndoStack on its own: groups, the limit and what push does to redo.

#include "model/undo.h"

#include <gtest/gtest.h>

namespace quillframe {
namespace {

TEST(UndoStack, GroupsGatherChangesIntoOneStep) {
  UndoStack stack;
  stack.begin_group();
  stack.record({0, 1, 2});
  stack.begin_group();  // an open group stays as it is
  stack.record({1, 3, 4});
  EXPECT_TRUE(stack.undo_steps().empty());
  stack.end_group();
  ASSERT_EQ(stack.undo_steps().size(), 1u);
  EXPECT_EQ(stack.undo_steps()[0], (UndoStep{{0, 1, 2}, {1, 3, 4}}));

  stack.begin_group();
  stack.end_group();  // empty: discarded
  stack.end_group();  // none open: nothing
  EXPECT_EQ(stack.undo_steps().size(), 1u);
}

TEST(UndoStack, RedoReturnsStepsWithoutTheLimit) {
  UndoStack stack(2);
  stack.push({{0, 0, 1}});
  stack.push({{0, 1, 2}});
  stack.push({{0, 2, 3}});
  ASSERT_EQ(stack.undo_steps().size(), 2u);
  EXPECT_EQ(stack.undo_steps().front(), (UndoStep{{0, 1, 2}}));

  EXPECT_EQ(stack.take_undo(), (UndoStep{{0, 2, 3}}));
  EXPECT_EQ(stack.take_undo(), (UndoStep{{0, 1, 2}}));
  EXPECT_EQ(stack.take_undo(), std::nullopt);
  EXPECT_EQ(stack.take_redo(), (UndoStep{{0, 1, 2}}));
  EXPECT_EQ(stack.redo_steps().size(), 1u);

  stack.begin_group();
  stack.record({5, 0, 1});
  stack.clear();  // undo and redo go; the open group stays
  EXPECT_TRUE(stack.undo_steps().empty());
  EXPECT_TRUE(stack.redo_steps().empty());
  EXPECT_TRUE(stack.group_open());
  stack.end_group();
  EXPECT_EQ(stack.undo_steps().size(), 1u);
}

}  // namespace
}  // namespace quillframe
