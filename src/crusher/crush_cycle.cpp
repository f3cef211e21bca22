/*
 * Pushes one sine cycle through the real kernel, point by point, and mixes dry and wet at fixed
 * settings, with no smoothing over time and no detectors.
 */
#include "crusher/crush_cycle.h"

#include <cmath>
#include <numbers>

#include "crusher/crush.h"
#include "crusher/nan_math.h"
#include "crusher/plain_units.h"

namespace crusher {

namespace {
constexpr float MINUS_3_DBFS = 0.7079458f;
}  // namespace

std::vector<CyclePoint> crush_cycle(const CycleSettings& settings, std::size_t n) {
  const float drive = settings.auto_gain ? 1.0f : gain_from_db(settings.gain_db);
  const float amplitude = settings.auto_gain ? 1.0f : MINUS_3_DBFS;
  Settings kernel;
  kernel.drive = drive;
  kernel.exponent = exponent_from_knob(settings.gamma_knob);
  kernel.bit_depth = settings.bit_depth;
  kernel.smoothing = fraction_from_percent(settings.smoothing_percent);
  kernel.symmetric = settings.symmetric;
  const Prepared prepared = Prepared::make(kernel);
  const float mix = nan_clamp(fraction_from_percent(settings.mix_percent), 0.0f, 1.0f);

  std::vector<CyclePoint> points;
  points.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The half-cell offset puts 4 points at 45, 135, 225 and 315 degrees. With n at 0 the loop is
    // skipped, so nothing divides by it.
    const double angle = (static_cast<double>(i) + 0.5) * 2.0 * std::numbers::pi / static_cast<double>(n);
    const float dry = static_cast<float>(std::sin(angle));
    const float x = amplitude * dry;
    const float wet = x == 0.0f ? 0.0f : prepared.crush(x, drive);
    // Dividing by the amplitude brings the mix back to the unit height of dry, so both curves
    // share one scale.
    points.push_back({dry, (x * (1.0f - mix) + wet * mix) / amplitude});
  }
  return points;
}

}  // namespace crusher
