#pragma once
// Widget: the drawing of one control. The compositor calls it with a view of the rectangle being
// rebuilt, the control's logical rect, the transform from logical to that view's pixels, and the
// control's state for this frame; a widget keeps no state of its own between draws.

#include "ui/control_state.h"
#include "ui/geom.h"
#include "ui/pixmap.h"
#include "ui/transform.h"

namespace quillframe {

class Widget {
 public:
  virtual ~Widget() = default;

  virtual void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) = 0;
  // True when the widget draws its own dimmed look; otherwise the compositor blends a dimmed
  // control at 40 % over its background.
  virtual bool draws_dimmed() const { return false; }
};

}  // namespace quillframe
