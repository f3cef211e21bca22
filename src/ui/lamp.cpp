/*
 * Fills one rounded rectangle, inset from the widget's rect, in a colour chosen by the value first
 * and the hot state second, so a lit lamp does not change on hover.
 */
#include "ui/lamp.h"

#include "base/numeric.h"
#include "ui/painter.h"
#include "ui/widget_geometry.h"

namespace quillframe {

void Lamp::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) {
  const WidgetGeometry g = WidgetGeometry::of(rect, state);
  const float c = 0.12f * g.m;
  const Rect inner{g.x + c, g.y + c, g.w - 2 * c, g.h - 2 * c};
  const Colour colour = g.v >= 0.5f ? colours_.on : g.hot ? colours_.hot : colours_.off;
  Painter(target, transform).fill(rounded_rect(inner, 0.2f * nan_min(inner.width, inner.height)), colour);
}

}  // namespace quillframe
