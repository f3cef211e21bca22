#pragma once
// ScopeStyle: how an oscilloscope trace is drawn.

#include <optional>

#include "ui/colour.h"

namespace quillframe {

struct ScopeLine {
  Colour colour;
  float width = 1;
};

struct ScopeStyle {
  std::optional<ScopeLine> centre_line;  // drawn over the trace when set
  Colour trace = Colour::from_bytes(226, 38, 46);
  float range = 1;        // signal units: ±range fills the height
  float trace_width = 1;  // logical pixels
};

}  // namespace quillframe
