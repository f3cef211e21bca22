// The pointer behaviours panels share: the drag threshold, the hot item's damage and a press
// that turns into a drag.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "ui/pointer.h"

namespace quillframe {
namespace {

TEST(PressDrag, BecomesADragOnlyBeyondItsThresholdAndGivesTheItemOnRelease) {
  PressDrag drag(ROW_DRAG_THRESHOLD);
  EXPECT_FALSE(drag.move({50, 50})) << "no press, no drag";
  drag.press(7, {10, 10});
  EXPECT_FALSE(drag.move({13, 12}));  // 3.6 pixels
  EXPECT_FALSE(drag.move({14, 10}));  // exactly the threshold
  EXPECT_EQ(drag.release(), std::nullopt) << "a press that never dragged is a click";

  drag.press(7, {10, 10});
  EXPECT_TRUE(drag.move({14.01f, 10}));
  EXPECT_TRUE(drag.move({11, 10})) << "back inside the threshold, still dragging";
  EXPECT_EQ(drag.item(), 7u);
  EXPECT_EQ(drag.at(), (Point{11, 10}));
  EXPECT_EQ(drag.release(), 7u);
  EXPECT_FALSE(drag.dragging());
}

TEST(HotItem, DamagesTheButtonItLeftAndTheOneItEnteredOnlyWhenTheyChange) {
  const std::array<Rect, 2> buttons = {{{0, 0, 10, 10}, {20, 0, 10, 10}}};
  HotItem hot;
  EXPECT_EQ(hot.track(buttons, {5, 5}), (std::vector<Rect>{buttons[0]}));
  EXPECT_TRUE(hot.track(buttons, {6, 6}).empty());
  EXPECT_EQ(hot.track(buttons, {25, 5}), (std::vector<Rect>{buttons[0], buttons[1]}));
  EXPECT_TRUE(hot.is_hot(1));
  EXPECT_EQ(hot.track(buttons, {15, 5}), (std::vector<Rect>{buttons[1]}));
  EXPECT_EQ(hot.hot(), std::nullopt);
}

}  // namespace
}  // namespace quillframe
