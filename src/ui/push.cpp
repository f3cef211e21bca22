/*
 * Fills the control's rect with a rounded highlight, the pressed colour taking precedence over the
 * hovered one, and draws nothing when neither state holds.
 */
#include "ui/push.h"

#include "ui/painter.h"
#include "ui/widget_geometry.h"

namespace quillframe {

void Push::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) {
  if (!state.pressed && !state.hovered) return;
  const WidgetGeometry g = WidgetGeometry::of(rect, state);
  Painter(target, transform).fill(rounded_rect(rect, 0.2f * g.m), state.pressed ? colours_.pressed : colours_.hovered);
}

}  // namespace quillframe
