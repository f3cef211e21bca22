#pragma once
// Where an oscilloscope window should start so that a periodic trace stands still.

#include <cstddef>
#include <span>

namespace quillframe {

// The start of a window of `window` samples: the most recent rising zero crossing at or before
// samples.size() - window that followed a dip below -hysteresis (noise around zero smaller than
// the hysteresis cannot trigger); samples.size() - window when there is none, 0 when the window
// does not fit.
std::size_t trigger(std::span<const float> samples, std::size_t window, float hysteresis);

}  // namespace quillframe
