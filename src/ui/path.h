#pragma once
// Path: an outline in logical coordinates (moves, lines, quadratic Bezier segments, closes) that
// a Painter fills or strokes; and the rounded rectangle every box-like widget is made of.

#include <cstdint>
#include <span>
#include <vector>

#include "ui/geom.h"

namespace quillframe {

struct PathOp {
  enum class Kind : std::uint8_t { Move, Line, Quad, Close };
  Kind kind = Kind::Move;
  Point to{};       // end point (unused by Close)
  Point control{};  // Quad only

  friend constexpr bool operator==(const PathOp&, const PathOp&) = default;
};

class Path {
 public:
  Path& move_to(Point p);
  Path& line_to(Point p);
  Path& quad_to(Point control, Point to);
  Path& close();

  // An open path through the points in order.
  static Path polyline(std::span<const Point> points);

  std::span<const PathOp> ops() const { return ops_; }

 private:
  std::vector<PathOp> ops_;
};

// The closed outline of the rect with rounded corners, the radius clamped to 0 .. half the
// shorter side. It starts at (x + r, y), runs clockwise, and turns each corner with one
// quadratic segment whose control point is the corner.
Path rounded_rect(const Rect& rect, float radius);

}  // namespace quillframe
