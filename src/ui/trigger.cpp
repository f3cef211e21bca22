/*
 * Finds the start by scanning the candidates once, oldest first, and keeping the latest match.
 */
#include "ui/trigger.h"

namespace quillframe {

std::size_t trigger(std::span<const float> samples, std::size_t window, float hysteresis) {
  // This also keeps the subtraction below from wrapping.
  if (window >= samples.size()) return 0;
  const std::size_t last = samples.size() - window;
  bool armed = false;
  std::size_t found = last;
  for (std::size_t i = 1; i <= last; ++i) {
    const float x = samples[i - 1];
    // With hysteresis 0.1, the samples -0.05, 0.02 do not trigger; -0.2, -0.05, 0.02 give index 2.
    if (x < -hysteresis) armed = true;
    if (x < 0 && armed && samples[i] >= 0) {
      found = i;
      armed = false;
    }
  }
  return found;
}

}  // namespace quillframe
