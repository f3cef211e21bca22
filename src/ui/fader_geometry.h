#pragma once
// The thumb geometry shared by faders, selectors and the bindings that set a value from a
// pointer position.

#include "base/numeric.h"
#include "ui/geom.h"

namespace quillframe {

struct FaderGeometry {
  // The thumb's height: the smaller of 0.25 x the rect's height and 0.6 x its width.
  static constexpr float thumb(const Rect& rect) { return nan_min(0.25f * rect.height, 0.6f * rect.width); }
  // How far the thumb's top travels: max(rect.height - thumb, 1).
  static constexpr float travel(const Rect& rect, float thumb) { return nan_max(rect.height - thumb, 1.0f); }

  // The value 0..1 whose thumb centre lies at pointer height y: the thumb centre travels from
  // rect.y + thumb / 2 (value 1) down over max(rect.height - thumb, 1) pixels (value 0).
  // A NaN y gives 0.
  static constexpr float value_at(const Rect& rect, float thumb, float y) {
    return nan_clamp(1.0f - (y - (rect.y + thumb / 2.0f)) / travel(rect, thumb), 0.0f, 1.0f);
  }
};

}  // namespace quillframe
