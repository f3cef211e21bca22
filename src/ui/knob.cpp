/*
 * Draws the rotary control back to front: the full track, the value's arc over it, the cap disc,
 * then the pointer. The value and its origin are mapped to angles by the same formula, so the
 * arc's end and the pointer agree. Both arcs are polylines from arc(), whose segment count follows
 * their size on screen.
 */
#include "ui/knob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/numeric.h"
#include "ui/painter.h"
#include "ui/widget_geometry.h"

namespace quillframe {
namespace {

constexpr float SWEEP_START = -135;
constexpr float SWEEP = 270;
constexpr float SEGMENT_PIXELS = 3;
constexpr int MIN_SEGMENTS = 2;
constexpr int MAX_SEGMENTS = 512;

constexpr float TRACK_RADIUS = 0.88f;
constexpr float TRACK_WIDTH = 0.12f;
constexpr float CAP_RADIUS = 0.66f;
constexpr float POINTER_FROM = 0.18f;
constexpr float POINTER_TO = 0.56f;
constexpr float POINTER_WIDTH = 0.09f;
// A shorter arc is skipped, because its round caps would still leave a dot at the origin.
constexpr float MIN_VALUE_ARC = 0.01f;  // degrees

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

Point at_angle(Point centre, float radius, float degrees) {
  const float a = radians(degrees);
  return {centre.x + radius * std::sin(a), centre.y - radius * std::cos(a)};
}

}  // namespace

std::vector<Point> Knob::arc(Point centre, float radius, float start, float end, float scale_length) {
  // Angle in radians times radius gives the length, scaled to screen pixels. Radius 44 at scale 1
  // over 270 degrees is about 207.3 pixels, so 70 segments.
  const float length = std::abs(radians(end - start)) * scale_length * radius;
  // Converted before it is clamped, and a plain cast of a float beyond int's range would be
  // undefined.
  const int n = std::clamp(saturate_cast<int>(std::ceil(length / SEGMENT_PIXELS)), MIN_SEGMENTS, MAX_SEGMENTS);
  std::vector<Point> points;
  points.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    points.push_back(at_angle(centre, radius, start + (end - start) * static_cast<float>(i) / static_cast<float>(n)));
  }
  return points;
}

void Knob::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) {
  const WidgetGeometry g = WidgetGeometry::of(rect, state);
  const Point centre{g.cx, g.cy};
  const float r = g.m / 2;
  const float scale = static_cast<float>(scale_length(transform));
  const Stroke arc_stroke{TRACK_WIDTH * r, LineCap::Round};
  Painter painter(target, transform);

  painter.stroke(Path::polyline(arc(centre, TRACK_RADIUS * r, SWEEP_START, SWEEP_START + SWEEP, scale)),
                 colours_.track, arc_stroke);

  // A value of 0.5 gives 270 x 0.5 - 135 = 0, straight up.
  const float a = SWEEP * g.v + SWEEP_START;
  const float o = SWEEP * nan_clamp(state.origin, 0.0f, 1.0f) + SWEEP_START;
  // Sorting the two angles lets one width test serve values on either side of the origin.
  const float from = std::min(a, o);
  const float to = std::max(a, o);
  if (to - from > MIN_VALUE_ARC) {
    painter.stroke(Path::polyline(arc(centre, TRACK_RADIUS * r, from, to, scale)), colours_.value, arc_stroke);
  }

  painter.fill_circle(centre, CAP_RADIUS * r, g.hot ? colours_.cap_hot : colours_.cap);

  Path pointer;
  pointer.move_to(at_angle(centre, POINTER_FROM * r, a)).line_to(at_angle(centre, POINTER_TO * r, a));
  painter.stroke(pointer, state.pressed ? colours_.value : colours_.pointer, {POINTER_WIDTH * r, LineCap::Round});
}

}  // namespace quillframe
