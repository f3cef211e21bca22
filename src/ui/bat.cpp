/*
 * Draws a round base and then, on top of it, either a lever or a middle dot, all sized from the
 * control's rect.
 */
#include "ui/bat.h"

#include <cmath>

#include "ui/painter.h"
#include "ui/widget_geometry.h"

namespace quillframe {
namespace {

// These are fractions of r in draw(): for r = 20 the base has radius 9 and the lever reaches 17,
// past its edge.
constexpr float BODY_RADIUS = 0.45f;
constexpr float LEVER_WIDTH = 0.22f;
constexpr float LEVER_LENGTH = 0.85f;
constexpr float MIDDLE_DOT = 0.8f;  // of the lever width

}  // namespace

void Bat::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) {
  const WidgetGeometry g = WidgetGeometry::of(rect, state);
  const Point centre{g.cx, g.cy};
  const float r = g.m / 2;
  Painter painter(target, transform);
  painter.fill_circle(centre, BODY_RADIUS * r, colours_.body);

  const Colour lever = state.pressed ? colours_.lever_pressed : colours_.lever;
  const float width = LEVER_WIDTH * r;
  // Takes values strictly between 0.25 and 0.75 as the middle, and only on a three-step control.
  if (state.steps == 3 && std::abs(g.v - 0.5f) < 0.25f) {
    painter.fill_circle(centre, MIDDLE_DOT * width, lever);
    return;
  }
  // y grows downwards, so subtracting puts the tip above the centre.
  const float tip = g.v >= 0.5f ? g.cy - LEVER_LENGTH * r : g.cy + LEVER_LENGTH * r;
  Path line;
  line.move_to(centre).line_to({g.cx, tip});
  painter.stroke(line, lever, {width, LineCap::Round});
}

}  // namespace quillframe
