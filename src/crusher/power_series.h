#pragma once
// The two halves of the kernel's power function, x^y = 2^(y * log2 x), written once for every
// double-lane type D (double itself, or a vector of doubles), so that the scalar and the vector
// kernels perform the same operations in the same order. A lane type supplies arithmetic,
// comparisons, select, round_nearest, times_power_of_two, mantissa_of and exponent_of.

#include <array>
#include <cstddef>

#include "crusher/scalar_lanes.h"

namespace crusher::power_series {

inline constexpr double LN2 = 0.6931471805599453;
inline constexpr double SQRT2 = 1.4142135623730951;

// log2 m = s * sum_k LOG2_TERMS[k] * s^2k with s = (m - 1) / (m + 1), the atanh series; for m
// in [sqrt 1/2, sqrt 2] the first omitted term is below 2e-12 of the sum. A float result needs
// no more: with the exponent's error, the double before rounding is within 2^-31 of x^y.
constexpr std::array<double, 7> log2_terms() {
  std::array<double, 7> terms{};
  for (std::size_t k = 0; k < terms.size(); ++k) terms[k] = 2.0 / (static_cast<double>(2 * k + 1) * LN2);
  return terms;
}
inline constexpr std::array<double, 7> LOG2_TERMS = log2_terms();

// 2^r = sum_k EXP2_TERMS[k] * r^k = sum_k (r ln 2)^k / k!; for |r| <= 1/2 the first omitted
// term is below 2e-10.
constexpr std::array<double, 9> exp2_terms() {
  std::array<double, 9> terms{};
  terms[0] = 1.0;
  for (std::size_t k = 1; k < terms.size(); ++k) terms[k] = terms[k - 1] * LN2 / static_cast<double>(k);
  return terms;
}
inline constexpr std::array<double, 9> EXP2_TERMS = exp2_terms();

// Below 2^-200 every float result is zero; the bound keeps 2^n a normal double.
inline constexpr double LOWEST_EXP2 = -200.0;

// log2 of mantissa * 2^exponent, for a mantissa in [1, 2). The series is summed by Estrin's
// scheme, whose short dependency chains keep the vector units busy.
template <class D>
CRUSHER_LANE D log2_of(D mantissa, D exponent) {
  const auto above = mantissa > D(SQRT2);
  const D m = select(above, mantissa * D(0.5), mantissa);
  const D e = select(above, exponent + D(1.0), exponent);
  const D s = (m - D(1.0)) / (m + D(1.0));
  const D t = s * s;
  const D t2 = t * t;
  const D t4 = t2 * t2;
  const auto& c = LOG2_TERMS;
  const D low = (D(c[0]) + D(c[1]) * t) + (D(c[2]) + D(c[3]) * t) * t2;
  const D high = (D(c[4]) + D(c[5]) * t) + D(c[6]) * t2;
  return e + s * (low + high * t4);
}

// 2^z for z <= 0, the series summed by Estrin's scheme as above.
template <class D>
CRUSHER_LANE D exp2_of(D z) {
  const D bounded = select(z < D(LOWEST_EXP2), D(LOWEST_EXP2), z);
  const D n = round_nearest(bounded);
  const D r = bounded - n;
  const D r2 = r * r;
  const D r4 = r2 * r2;
  const auto& c = EXP2_TERMS;
  const D q0 = (D(c[0]) + D(c[1]) * r) + (D(c[2]) + D(c[3]) * r) * r2;
  const D q1 = (D(c[4]) + D(c[5]) * r) + (D(c[6]) + D(c[7]) * r) * r2;
  const D sum = (q0 + q1 * r4) + D(c[8]) * (r4 * r4);
  return times_power_of_two(sum, n);
}

// x^y for positive x, the two halves joined: the lane type also supplies mantissa_of and
// exponent_of, which split a positive double into its mantissa in [1, 2) and its exponent.
template <class D>
CRUSHER_LANE D power_positive(D x, D y) {
  return exp2_of(y * log2_of(mantissa_of(x), exponent_of(x)));
}

}  // namespace crusher::power_series
