/*
 * Turns reports of linear peak amplitudes into a falling level and a held peak in dB, moved by
 * elapsed time and not by the number of calls. The state stays in the struct between updates.
 */
#include "ui/ballistics.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"

namespace quillframe {
namespace {

constexpr float VISIBLE_MOVE_DB = 0.05f;

bool moved(float before, float after) { return std::fabs(after - before) >= VISIBLE_MOVE_DB; }

}  // namespace

bool Ballistics::update(std::uint32_t reported_channels, float a0, float a1, const MeterStyle& style, double now) {
  // A clock that steps back must not make a meter rise, so a negative interval counts as none.
  const double dt = last_time ? nan_max((now - *last_time) / 1000.0, 0.0) : 0.0;
  last_time = now;
  bool changed = false;
  const std::uint32_t c = std::min<std::uint32_t>(reported_channels, 2);
  // The count only grows: a later report with fewer channels does not remove a meter.
  if (c > channels) {
    channels = c;
    changed = true;
  }
  const std::array<float, 2> amplitude = {a0, a1};
  for (std::uint32_t j = 0; j < channels; ++j) {
    const float before_level = level[j];
    const float before_peak = peak[j];
    const float t = 20.0f * std::log10(amplitude[j]);  // 0 gives minus infinity
    level[j] = nan_max(static_cast<float>(level[j] - style.fall * dt), t);
    if (peak[j] <= t) {
      peak[j] = t;
      peak_time[j] = now;
    } else if (now - peak_time[j] > style.hold) {
      // Only the time past the hold counts: with a hold of 1000 ms, a peak 1050 ms old and an
      // update interval of 100 ms, it falls for 0.05 s.
      const double falling = nan_min(dt, (now - peak_time[j] - style.hold) / 1000.0);
      peak[j] = nan_max(static_cast<float>(peak[j] - style.peak_fall * falling), level[j]);
    }
    if (level[j] < style.floor - 1) level[j] = SILENT;
    if (peak[j] < style.floor - 1) peak[j] = SILENT;
    // Silence to silence gives NaN, which compares false and so counts as no move.
    changed = changed || moved(before_level, level[j]) || moved(before_peak, peak[j]);
  }
  return changed;
}

}  // namespace quillframe
