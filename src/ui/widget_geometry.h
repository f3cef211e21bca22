#pragma once
// The numbers every widget draws from: the control's rect, its centre, the value clamped to
// 0..1, the shorter side, and whether the pointer is on it.

#include "base/numeric.h"
#include "ui/control_state.h"
#include "ui/geom.h"

namespace quillframe {

struct WidgetGeometry {
  float x, y, w, h;
  float cx, cy;  // centre
  float v;       // the value clamped to 0..1 (NaN gives 0)
  float m;       // the shorter side; a NaN side counts as the longer
  bool hot;      // hovered or pressed

  static WidgetGeometry of(const Rect& rect, const ControlState& state) {
    return {rect.x,
            rect.y,
            rect.width,
            rect.height,
            rect.x + rect.width / 2,
            rect.y + rect.height / 2,
            nan_clamp(state.value, 0.0f, 1.0f),
            nan_min(rect.width, rect.height),
            state.hovered || state.pressed};
  }
};

}  // namespace quillframe
