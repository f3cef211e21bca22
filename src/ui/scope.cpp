/*
 * Borrows the shared samples, maps them to a polyline and strokes it, then strokes the optional
 * centre line on top. The borrow lasts for the whole draw, and a failed one stops the program, so
 * a feeder must let go of the samples before the scope draws.
 */
#include "ui/scope.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "base/diagnostic.h"
#include "base/numeric.h"
#include "ui/painter.h"
#include "ui/path.h"

namespace quillframe {
namespace {

Path middle_line(const Rect& rect) {
  const float mid = rect.y + rect.height / 2;
  Path path;
  path.move_to({rect.x, mid}).line_to({rect.x + rect.width, mid});
  return path;
}

// The trace through the samples, one point per sample across the whole width.
Path trace_path(const std::vector<float>& samples, const Rect& rect, float range, float trace_width) {
  if (samples.empty()) return middle_line(rect);
  // The negated form also catches NaN, for which range < 0 would be false.
  if (!(range >= 0)) stop("a scope's range must be zero or more");
  const float mid = rect.y + rect.height / 2;
  // Leaves one trace width free above and below: height 40, trace width 1 and range 2 give k =
  // 9.5, so a sample of 2 lies 19 above the middle.
  const float k = nan_max(rect.height / 2 - trace_width, 0.0f) / range;
  // At least 1, so a single sample does not divide by zero. Five samples over a width of 100 fall
  // 25 apart.
  const auto last = static_cast<float>(std::max<std::size_t>(samples.size() - 1, 1));
  std::vector<Point> points;
  points.reserve(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float s = nan_clamp(samples[i], -range, range);
    // With a zero range every sample clamps to 0 and stays on the middle line (0 x inf is NaN).
    const float offset = s == 0 ? 0.0f : s * k;
    points.push_back({rect.x + static_cast<float>(i) * rect.width / last, mid - offset});
  }
  return Path::polyline(points);
}

}  // namespace

Scope::Scope(const ScopeStyle& style, SharedSamples samples) : samples_(std::move(samples)), style_(style) {}

void Scope::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState&) {
  const auto samples = samples_.try_borrow();
  if (!samples) stop("a scope's samples are in use while it draws");

  Painter painter(target, transform);
  painter.stroke(trace_path(**samples, rect, style_.range, style_.trace_width), style_.trace,
                 {style_.trace_width, LineCap::Round, LineJoin::Round});
  if (style_.centre_line) {
    painter.stroke(middle_line(rect), style_.centre_line->colour,
                   {style_.centre_line->width, LineCap::Butt, LineJoin::Miter});
  }
}

}  // namespace quillframe
