#include "crusher/plain_units.h"

#include <cmath>

namespace crusher {

float gain_from_db(float db) { return std::pow(10.0f, db / 20.0f); }

float fraction_from_percent(float percent) { return percent * 0.01f; }

float seconds_from_ms(float ms) { return ms * 0.001f; }

bool is_on(float toggle) { return toggle >= 0.5f; }

StereoMode stereo_mode_from_step(float step) {
  // Compared as floats: no conversion to an integer, so any value, however large, is safe.
  const float rounded = std::isnan(step) ? 0.0f : std::round(step);
  if (rounded == 0.0f) return StereoMode::Mono;
  if (rounded == 1.0f) return StereoMode::Separate;
  return StereoMode::Linked;
}

}  // namespace crusher
