#pragma once
// A quantity that the control tick moves a fixed fraction of the way to its target, and the
// linear ramp that spreads one tick's move over the samples of a control period.

#include <cmath>

namespace crusher {

struct Smoothed {
  float current;
  float target;
  float coefficient;

  // The value after one tick; it lands on the target once within 1e-6 of it.
  float step() const {
    const float next = current + (target - current) * coefficient;
    return std::fabs(target - next) < 1e-6f ? target : next;
  }
};

// The value at sample t of a period (t = 1 for its first sample) is start + step * t.
struct Ramp {
  float start;
  float step;
};

}  // namespace crusher
