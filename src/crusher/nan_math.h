#pragma once
// Max, min and clamp where a not-a-number operand loses to the other one, as everywhere in the
// system; with equal operands the first one is returned (so max(-0, 0) is -0).

namespace crusher {

inline float nan_max(float a, float b) {
  if (a != a) return b;
  if (b != b) return a;
  return a < b ? b : a;
}

inline float nan_min(float a, float b) {
  if (a != a) return b;
  if (b != b) return a;
  return b < a ? b : a;
}

// max(lo) then min(hi); a not-a-number value gives lo.
inline float nan_clamp(float value, float lo, float hi) { return nan_min(nan_max(value, lo), hi); }

}  // namespace crusher
