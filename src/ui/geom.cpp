/*
 * Rounds logical rectangles out to physical pixels and computes overlaps of physical rectangles.
 * Both work on edges first and then share one helper to turn a pair of edges into a length, and
 * the two yes-or-no tests are derived from the overlap itself.
 */
#include "ui/geom.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numeric.h"

namespace quillframe {
namespace {

std::int32_t to_i32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A span from first to last as a non-negative 32-bit length.
std::int32_t span_length(std::int64_t first, std::int64_t last) {
  // Crossed edges give 0, not a negative length. Edges saturated at both ends of the 32-bit range
  // differ by 4294967295, which is cut to 2147483647.
  return to_i32(std::max<std::int64_t>(last - first, 0));
}

}  // namespace

PixelRect Rect::to_physical(float scale) const {
  const std::int32_t left = saturate_cast<std::int32_t>(std::floor(x * scale));
  const std::int32_t top = saturate_cast<std::int32_t>(std::floor(y * scale));
  // The far edge is rounded by itself, not as a rounded width: x 1.5, width 2 at scale 1.5 spans
  // 2.25 to 5.25, so pixels 2 to 6, width 4.
  const std::int32_t right = saturate_cast<std::int32_t>(std::ceil((x + width) * scale));
  const std::int32_t bottom = saturate_cast<std::int32_t>(std::ceil((y + height) * scale));
  return {left, top, span_length(left, right), span_length(top, bottom)};
}

PixelRect intersection(const PixelRect& a, const PixelRect& b) {
  const std::int32_t left = std::max(a.x, b.x);
  const std::int32_t top = std::max(a.y, b.y);
  const std::int64_t right = std::min(a.right(), b.right());
  const std::int64_t bottom = std::min(a.bottom(), b.bottom());
  return {left, top, span_length(left, right), span_length(top, bottom)};
}

bool intersects(const PixelRect& a, const PixelRect& b) { return !intersection(a, b).is_empty(); }

bool contains(const PixelRect& outer, const PixelRect& inner) {
  // The overlap equals inner only if outer cut nothing off. Without the emptiness test, a
  // zero-sized rect lying within outer would equal its overlap and pass.
  return !inner.is_empty() && intersection(outer, inner) == inner;
}

}  // namespace quillframe
