#pragma once
// What a widget draws one control from in one frame, rebuilt before every render. An unbound
// control's state is all zero.

#include <cstdint>

#include "ui/control_mark.h"

namespace quillframe {

struct ControlState {
  float value = 0;          // normalised position 0..1 of the bound parameter
  float origin = 0;         // where a value arc starts: 0.5 when bipolar, else 0
  std::uint16_t steps = 0;  // 0 continuous, 2 toggle, else the number of labels
  bool hovered = false;     // the pointer is over the control
  bool pressed = false;     // a press that began on the control is in progress (any button)
  bool focused = false;     // the control took keyboard focus with the last press
  bool selected = false;    // tabs only: the tab's page is shown
  bool dimmed = false;      // the control's function is currently inactive
  ControlMark mark;         // the host's mapping and automation of the control's parameter

  friend constexpr bool operator==(const ControlState&, const ControlState&) = default;
};

}  // namespace quillframe
