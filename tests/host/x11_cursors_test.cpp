// Cursor names: each shape tries its standard name first and ends with the core font's name.

#include "host/x11_cursors.h"

#include <gtest/gtest.h>

namespace quillframe {
namespace {

TEST(X11Cursors, EachShapeHasItsStandardAndCoreNames) {
  struct Case {
    CursorShape shape;
    std::string_view standard, core;
  };
  const Case cases[] = {
      {CursorShape::Arrow, "default", "left_ptr"},
      {CursorShape::PointingHand, "pointer", "hand2"},
      {CursorShape::ClosedHand, "grabbing", "fleur"},
      {CursorShape::ResizeUpDown, "ns-resize", "sb_v_double_arrow"},
      {CursorShape::ResizeLeftRight, "ew-resize", "sb_h_double_arrow"},
      {CursorShape::TextBeam, "text", "xterm"},
  };
  for (const Case& c : cases) {
    const auto names = cursor_names(c.shape);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), c.standard);
    EXPECT_EQ(names.back(), c.core);
  }
}

}  // namespace
}  // namespace quillframe
