#include "host/zoom.h"

#include <cmath>

#include "base/numeric.h"

namespace quillframe {

float nearest_zoom(float z) {
  float best = ZOOM_STEPS[0];
  for (float step : ZOOM_STEPS) {
    // A NaN distance is never strictly smaller, so NaN keeps the first step.
    if (std::fabs(step - z) < std::fabs(best - z)) best = step;
  }
  return best;
}

float zoom_for_size(double base_width, double base_height, double width, double height) {
  const double ratio = std::sqrt((width / base_width) * (height / base_height));
  if (!std::isfinite(ratio)) return 1.0f;
  // Held to the steps while still 64-bit: a tiny host scale makes ratios beyond float's range.
  const double held = nan_clamp(ratio, double{ZOOM_STEPS.front()}, double{ZOOM_STEPS.back()});
  return nearest_zoom(static_cast<float>(held));
}

}  // namespace quillframe
