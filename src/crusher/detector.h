#pragma once
// A level detector of the auto-gain stage: a peak follower and a range envelope that decide
// the drive into the kernel. A sample that is not finite is not heard: the peak decays and
// the envelope shrinks as for a sample inside it, so one bad sample cannot stick a level at
// infinity or not-a-number for the rest of the stream.

#include <cmath>
#include <limits>

#include "crusher/nan_math.h"

namespace crusher {

// The centre of a range envelope and the scale that maps its half range to full scale.
struct Envelope {
  float centre;
  float scale;
};

struct Detector {
  float attack = 0.0f;       // one-pole coefficient of the peak's rise
  float peak_decay = 0.0f;   // per-sample factor of the peak's fall
  float peak = 0.0f;         // P
  float high = 0.0f;         // HI
  float low = 0.0f;          // LO
  float range_decay = 0.0f;  // per-sample shrink of the envelope towards its midpoint

  void clear() { peak = high = low = 0.0f; }

  // Follows the peak of a, giving the kernel's scale.
  float follow_peak(float a) {
    const float level = std::fabs(heard(a));
    peak = peak < level ? attack * peak + (1.0f - attack) * level : peak_decay * peak;
    return 1.0f / nan_max(peak, 0.005f);
  }

  Envelope follow_range(float a) {
    a = heard(a);
    const float mid = (high + low) / 2.0f;
    const float high_shrunk = or_else(mid + (high - mid) * range_decay, a);
    const float low_shrunk = or_else(mid + (low - mid) * range_decay, a);
    high = nan_max(a, high_shrunk);
    low = nan_min(a, low_shrunk);
    return envelope();
  }

  // One envelope pushed by both channels of a pair.
  Envelope follow_range(float left, float right) {
    left = heard(left);
    right = heard(right);
    const float mid = (high + low) / 2.0f;
    const float high_shrunk = or_else(mid + (high - mid) * range_decay, left);
    const float low_shrunk = or_else(mid + (low - mid) * range_decay, left);
    high = nan_max(right, nan_max(left, high_shrunk));
    low = nan_min(right, nan_min(left, low_shrunk));
    return envelope();
  }

 private:
  // A sample that is not finite becomes not-a-number, which every comparison above ignores.
  static float heard(float a) { return std::isfinite(a) ? a : std::numeric_limits<float>::quiet_NaN(); }
  static float or_else(float value, float fallback) { return value != value ? fallback : value; }

  Envelope envelope() const {
    const float half_range = (high - low) / 2.0f;
    return {(high + low) / 2.0f, 1.0f / nan_max(half_range, 0.005f)};
  }
};

}  // namespace crusher
