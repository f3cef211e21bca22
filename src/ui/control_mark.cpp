/*
 * Draws the small mapping and automation marks in a control's top corners. draw_control_mark picks
 * the shapes for the state and builds them from ring and dot, which both lay down a dark rim
 * before the colour. Positions and radii are in the control's own units; the transform takes them
 * to the target's pixels.
 */
#include "ui/control_mark.h"

#include "ui/knob.h"
#include "ui/painter.h"
#include "ui/path.h"

#include <vector>

namespace quillframe {
namespace {

// The widest mark, the recording ring, reaches 4.2 + (1.2 + 1.0) / 2 = 5.3 from its centre, so 6
// leaves 0.7 to spare. Keep that sum below INSET when changing a radius or width.
constexpr float INSET = 6;  // from the control's edges to a mark's centre: every mark stays inside
constexpr float DOT_RADIUS = 2.5f;
constexpr float RING_RADIUS = 3.2f;
constexpr float OUTER_RADIUS = 4.2f;  // the ring around a recording dot
constexpr float RING_WIDTH = 1.2f;
// A dark rim keeps a mark readable on a light or a busy part of the faceplate.
constexpr Colour RIM = Colour::from_bytes(0, 0, 0, 110);

// Closing joins the last point to the first, which turns a half arc into a half disc that can be
// filled.
Path closed(std::vector<Point> points) {
  Path path = Path::polyline(points);
  path.close();
  return path;
}

Path circle(Point centre, float radius, float scale) { return closed(Knob::arc(centre, radius, 0, 360, scale)); }

// The rim stroke is 1.0 wider on the same path, so 0.5 of it shows on either side of the colour.
void ring(Painter& painter, Point centre, float radius, Colour colour, float scale) {
  painter.stroke(circle(centre, radius, scale), RIM, Stroke{RING_WIDTH + 1.0f});
  painter.stroke(circle(centre, radius, scale), colour, Stroke{RING_WIDTH});
}

void dot(Painter& painter, Point centre, float radius, Colour colour) {
  painter.fill_circle(centre, radius + 0.6f, RIM);
  painter.fill_circle(centre, radius, colour);
}

}  // namespace

Colour automation_colour(Automation automation) {
  switch (automation) {
    case Automation::Recording:
      return Colour::from_bytes(232, 64, 64);
    case Automation::Overriding:
      return Colour::from_bytes(240, 168, 48);
    default:
      return Colour::from_bytes(96, 200, 120);
  }
}

Point mapping_mark_centre(const Rect& control) { return {control.x + control.width - INSET, control.y + INSET}; }
Point automation_mark_centre(const Rect& control) { return {control.x + INSET, control.y + INSET}; }

void draw_control_mark(Pixmap& target, const Rect& control, const Transform& transform, const ControlMark& mark) {
  // A mark holding only an automation_colour counts as nothing and draws nothing.
  if (!mark.any()) return;
  Painter painter(target, transform);
  const auto scale = static_cast<float>(scale_length(transform));
  if (mark.mapping) dot(painter, mapping_mark_centre(control), DOT_RADIUS, *mark.mapping);

  const Point at = automation_mark_centre(control);
  const Colour colour = mark.automation_colour.value_or(automation_colour(mark.automation));
  switch (mark.automation) {
    case Automation::None:
      break;
    case Automation::Present:
      ring(painter, at, RING_RADIUS, colour, scale);
      break;
    case Automation::Playing:
      dot(painter, at, DOT_RADIUS, colour);
      break;
    case Automation::Recording:
      ring(painter, at, OUTER_RADIUS, colour, scale);
      // The smaller dot, 2.0 plus its 0.6 rim, stays clear of the ring, whose rim starts at 4.2 -
      // 1.1 = 3.1.
      dot(painter, at, DOT_RADIUS - 0.5f, colour);
      break;
    case Automation::Overriding:
      ring(painter, at, RING_RADIUS, colour, scale);
      // The left half filled: the automation is there, the hand is on it.
      painter.fill(closed(Knob::arc(at, RING_RADIUS, 180, 360, scale)), colour);
      break;
  }
}

}  // namespace quillframe
