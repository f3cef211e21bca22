/*
 * Draws a tab in vector form, filling the body before its outline and lamp so that both stay
 * visible on top.
 */
#include "ui/tab.h"

#include "ui/painter.h"
#include "ui/widget_geometry.h"

namespace quillframe {

void Tab::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) {
  const WidgetGeometry g = WidgetGeometry::of(rect, state);
  Painter painter(target, transform);
  const Path body = rounded_rect(rect, 0.2f * g.h);
  painter.fill(body, state.selected ? colours_.body_selected : colours_.body);
  painter.stroke(body, colours_.outline, {1, LineCap::Butt, LineJoin::Miter});

  // For a height of 20, q is 6: the lamp starts 10.8 before the right end and leaves a gap of 4.8.
  const float q = 0.3f * g.h;
  painter.fill(rounded_rect({g.x + g.w - 1.8f * q, g.cy - 0.5f * q, q, q}, 0.5f * q),
               g.v >= 0.5f ? colours_.lamp_on : colours_.lamp_off);
}

}  // namespace quillframe
