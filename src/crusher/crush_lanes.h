#pragma once
// The crush kernel's formulas, written once for every lane type V (float, or a vector of
// floats): Prepared::crush and the vector block kernels are instantiations of crush_lanes.

#include "crusher/crush.h"
#include "crusher/scalar_lanes.h"

namespace crusher {

// max(a, c) and min(a, c) for a constant c that is a nonzero number: a not-a-number a gives c,
// and equal operands give a, as nan_max and nan_min do (c then has a's bits, so a lane type
// whose max and min instructions give the second operand for ties and NaNs supplies its own).
template <class V>
CRUSHER_LANE V at_least(V a, float c) {
  return select(a >= V(c), a, V(c));
}
template <class V>
CRUSHER_LANE V at_most(V a, float c) {
  return select(a <= V(c), a, V(c));
}
// max(a, 0), keeping a negative zero as nan_max does.
template <class V>
CRUSHER_LANE V at_least_zero(V a) {
  return select(a >= V(0.0f), a, V(0.0f));
}

// The staircase Q_M(w) for w in 0..1 with M = count levels, shaped by the hardness k. Every w
// that reaches it is a number in [+0, 1], so t is one in [+0, 65535].
template <class V>
CRUSHER_LANE V staircase(V w, float count, float hardness) {
  const V t = w * V(count);
  const V n = whole_part_of(t);
  const V r = t - n;
  const V step = select(r >= V(0.5f), V(1.0f), V(0.0f));
  // Hard steps: smooth + (step - smooth) * 1 is the step itself, since the smoothstep is at
  // least 0.5 wherever r is (its tests check every r), so the sum is exact.
  if (hardness == 1.0f) return (n + step) / V(count);
  const V smooth = r * r * (V(3.0f) - V(2.0f) * r);
  V shaped;
  if (hardness < 0.5f) {
    shaped = r + (smooth - r) * V(2.0f * hardness);
  } else {
    shaped = smooth + (step - smooth) * V(2.0f * (hardness - 0.5f));
  }
  return (n + shaped) / V(count);
}

// The two neighbouring depths blended by the fraction.
template <class V>
CRUSHER_LANE V blended_staircase(const Prepared& p, V w) {
  const V low = staircase(w, p.low_count, p.hardness);
  if (p.fraction == 0.0f) return low;
  const V high = staircase(w, p.high_count, p.hardness);
  return low + V(p.fraction) * (high - low);
}

template <class V>
CRUSHER_LANE V crush_lanes(const Prepared& p, V x, V scale) {
  // x > 0 or x < 0: zeros and not-a-number x give 0, whatever the sign below says for them.
  const V magnitude = abs_of(x);
  const auto nonzero = magnitude > V(0.0f);
  const V sign = sign_of(x);  // 1 with x's sign
  const V s = at_least(scale, 0.000001f);
  const V u = at_most(magnitude * s, 1.0f);
  const V v = power_of(u, p.inverse_exponent);
  V y;
  if (p.symmetric) {
    y = blended_staircase(p, v);
  } else {
    // Halving is exact, so a product with 0.5 is the division by 2.
    const V w = (V(1.0f) + sign * v) * V(0.5f);
    y = blended_staircase(p, w);
    // Near zero the quantisation fades out, so that quiet signals do not jump across zero.
    const V t = v / V(0.05f);
    y = select(v < V(0.05f), y * t + w * (V(1.0f) - t), y);
    y = (V(2.0f) * y - V(1.0f)) * sign;
  }
  const V result = power_of(at_least_zero(y), p.exponent) * sign / s;
  return select(nonzero, result, V(0.0f));
}

}  // namespace crusher
