/*
 * Records outline steps in call order for a painter to replay. Each building call appends one op
 * and returns the path itself, which lets rounded_rect chain a whole outline.
 */
#include "ui/path.h"

#include "base/numeric.h"

namespace quillframe {

Path& Path::move_to(Point p) {
  ops_.push_back({PathOp::Kind::Move, p});
  return *this;
}

Path& Path::line_to(Point p) {
  ops_.push_back({PathOp::Kind::Line, p});
  return *this;
}

Path& Path::quad_to(Point control, Point to) {
  ops_.push_back({PathOp::Kind::Quad, to, control});
  return *this;
}

Path& Path::close() {
  ops_.push_back({PathOp::Kind::Close});
  return *this;
}

Path Path::polyline(std::span<const Point> points) {
  Path path;
  // No points give an empty path, and a single point gives a lone Move with no line.
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0) {
      path.move_to(points[i]);
    } else {
      path.line_to(points[i]);
    }
  }
  return path;
}

Path rounded_rect(const Rect& rect, float radius) {
  // The floor of 0 is applied last, so a negative width or height cannot yield a negative radius.
  // A 10 by 4 rect asked for radius 3 gets 2.
  const float r = nan_max(nan_min(radius, nan_min(rect.width / 2, rect.height / 2)), 0.0f);
  const float left = rect.x;
  const float top = rect.y;
  const float right = rect.x + rect.width;
  const float bottom = rect.y + rect.height;
  Path path;
  path.move_to({left + r, top})
      .line_to({right - r, top})
      .quad_to({right, top}, {right, top + r})
      .line_to({right, bottom - r})
      .quad_to({right, bottom}, {right - r, bottom})
      .line_to({left + r, bottom})
      .quad_to({left, bottom}, {left, bottom - r})
      .line_to({left, top + r})
      .quad_to({left, top}, {left + r, top})
      .close();
  return path;
}

}  // namespace quillframe
