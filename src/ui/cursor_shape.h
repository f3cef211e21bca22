#pragma once
// The pointer shapes the editor asks the window for; the window maps them to system cursors.

#include <cstdint>

namespace quillframe {

enum class CursorShape : std::uint8_t {
  Arrow = 0,
  PointingHand = 1,
  ClosedHand = 2,
  ResizeUpDown = 3,
  ResizeLeftRight = 4,
  TextBeam = 5,
};

}  // namespace quillframe
