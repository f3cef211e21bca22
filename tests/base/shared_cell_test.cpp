/*
 * Copies of a cell share one value and one borrow state, so a borrow through either handle blocks
 * both until it is destroyed.
 */
#include "base/shared_cell.h"

#include <gtest/gtest.h>

using namespace quillframe;

TEST(SharedCell, ABorrowedCellRefusesASecondBorrowUntilReleased) {
  auto cell = SharedCell<int>::make(7);
  auto copy = cell;
  EXPECT_EQ(cell.owners(), 2);
  {
    auto held = cell.try_borrow();
    ASSERT_TRUE(held);
    **held = 8;
    EXPECT_TRUE(copy.in_use());
    EXPECT_FALSE(copy.try_borrow());
  }
  auto again = copy.try_borrow();
  ASSERT_TRUE(again);
  EXPECT_EQ(**again, 8);
}
