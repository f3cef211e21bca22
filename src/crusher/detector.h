#pragma once
// A level detector of the auto-gain stage: a peak follower and a range envelope that decide
// the drive into the kernel. A sample that is not finite is not heard: the peak decays and
// the envelope shrinks as for a sample inside it, so one bad sample cannot stick a level at
// infinity or not-a-number for the rest of the stream.

#include <cmath>
#include <limits>

#include "crusher/drive_lanes.h"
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
    hear_peak(a);
    return peak_drive(peak);
  }
  Envelope follow_range(float a) {
    hear_range(a);
    return envelope();
  }
  // One envelope pushed by both channels of a pair.
  Envelope follow_range(float left, float right) {
    hear_range(left, right);
    return envelope();
  }

  // The moves alone, the drive left to the caller. Not-a-number levels lose every comparison,
  // so the peak decays for them.
  void hear_peak(float a) {
    const float level = std::fabs(heard(a));
    const float rise = attack * peak + (1.0f - attack) * level;
    const float fall = peak_decay * peak;
    peak = peak < level ? rise : fall;
  }
  void hear_range(float a) {
    a = heard(a);
    const float mid = (high + low) / 2.0f;
    const float high_shrunk = or_else(mid + (high - mid) * range_decay, a);
    const float low_shrunk = or_else(mid + (low - mid) * range_decay, a);
    high = nan_max(a, high_shrunk);
    low = nan_min(a, low_shrunk);
  }
  void hear_range(float left, float right) {
    left = heard(left);
    right = heard(right);
    const float mid = (high + low) / 2.0f;
    const float high_shrunk = or_else(mid + (high - mid) * range_decay, left);
    const float low_shrunk = or_else(mid + (low - mid) * range_decay, left);
    high = nan_max(right, nan_max(left, high_shrunk));
    low = nan_min(right, nan_min(left, low_shrunk));
  }

  // The range moves for samples known to be finite: with a finite a, max(a, or_else(h, a)) is
  // a < h ? h : a whether h is a number or not (likewise for the minimum), so these need no
  // not-a-number tests and no branches.
  void hear_range_finite(float a) {
    const float mid = (high + low) / 2.0f;
    const float high_shrunk = mid + (high - mid) * range_decay;
    const float low_shrunk = mid + (low - mid) * range_decay;
    high = a < high_shrunk ? high_shrunk : a;
    low = low_shrunk < a ? low_shrunk : a;
  }
  // For a pair, max(right, max(left, h)) is max(max(right, left), h) with the same ties (the
  // later operand wins them, h loses them), so the pair's extremes are found off the serial
  // chain through the levels.
  void hear_range_finite(float left, float right) {
    const float pair_high = right < left ? left : right;
    const float pair_low = left < right ? left : right;
    const float mid = (high + low) / 2.0f;
    const float high_shrunk = mid + (high - mid) * range_decay;
    const float low_shrunk = mid + (low - mid) * range_decay;
    high = pair_high < high_shrunk ? high_shrunk : pair_high;
    low = low_shrunk < pair_low ? low_shrunk : pair_low;
  }

 private:
  // A sample that is not finite becomes not-a-number, which every comparison above ignores.
  static float heard(float a) { return std::isfinite(a) ? a : std::numeric_limits<float>::quiet_NaN(); }
  static float or_else(float value, float fallback) { return value != value ? fallback : value; }

  Envelope envelope() const { return {range_centre(high, low), range_drive(high, low)}; }
};

}  // namespace crusher
