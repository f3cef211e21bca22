#pragma once
// The two halves of the kernel's power function, x^y = 2^(y * log2 x), written once for every
// double-lane type D (double itself, or a vector of doubles), so that the scalar and the vector
// kernels perform the same operations in the same order. A lane type supplies arithmetic,
// comparisons, select, and three bit-level helpers: mantissa_of, exponent_of and
// times_power_of_two.

#include <array>
#include <cstdint>

#include "crusher/scalar_lanes.h"

namespace crusher::power_series {

// The polynomials are minimax fits by scripts/fit-power-series (the Remez exchange, rounded to
// doubles). The float result needs a double within about 1e-8 of x^y: the log2 error below,
// times y <= 10 and ln 2, is 1.2e-9 and the exp2 error 2.6e-9, so the double before rounding
// is within 4e-9 (a sixteenth of a float ulp) of x^y.

// log2 m = s * P(s^2) with s = (m - 1) / (m + 1), for m in [sqrt 1/2, sqrt 2): the absolute
// error of s * P(s^2) is at most 1.73e-10.
inline constexpr std::array<double, 4> LOG2_COEFFICIENTS = {2.8853900727521613, 0.9618007592110183,
                                                            0.5765845413966727, 0.4342559413083051};

// 2^r = 1 + r * Q(r) for r in [-1/2, 1/2], within a relative 2.57e-9; 2^0 is exactly 1.
inline constexpr std::array<double, 6> EXP2_COEFFICIENTS = {0.6931472149680392, 0.240226527828759,
                                                            0.05550310550996581, 0.009617692974921802,
                                                            0.0013406643904791612, 0.00015594677539862382};

// Below 2^-200 every float result is zero; the bound keeps 2^n a normal double.
inline constexpr double LOWEST_EXP2 = -200.0;

// 1.5 * 2^52 + 1023: added to a double z below 2^50 in size, it leaves the integer n nearest to
// z plus 1023, the biased exponent of 2^n, in the low bits of the sum (ties go to an even sum),
// and taking it away again gives n.
inline constexpr double BIASED_SHIFT = 6755399441056767.0;

// log2 of m * 2^e for m in [sqrt 1/2, sqrt 2), the halves of x that mantissa_of and exponent_of
// give. The sum goes by Estrin's scheme, whose short dependency chains keep the units busy.
template <class D>
CRUSHER_LANE D log2_of(D m, D e) {
  const D s = (m - D(1.0)) / (m + D(1.0));
  const D t = s * s;
  const auto& c = LOG2_COEFFICIENTS;
  const D p = (D(c[0]) + D(c[1]) * t) + (D(c[2]) + D(c[3]) * t) * (t * t);
  return e + s * p;
}

// 2^z for z <= 0 (and for positive z whose power of two is a double).
template <class D>
CRUSHER_LANE D exp2_of(D z) {
  const D bounded = select(z < D(LOWEST_EXP2), D(LOWEST_EXP2), z);
  const D biased = bounded + D(BIASED_SHIFT);
  const D r = bounded - (biased - D(BIASED_SHIFT));
  const D r2 = r * r;
  const auto& c = EXP2_COEFFICIENTS;
  const D q = ((D(c[0]) + D(c[1]) * r) + (D(c[2]) + D(c[3]) * r) * r2) + (D(c[4]) + D(c[5]) * r) * (r2 * r2);
  return times_power_of_two(D(1.0) + r * q, biased);
}

// x^y for positive x: mantissa_of and exponent_of split x into m in [sqrt 1/2, sqrt 2) and the
// integral e with x = m * 2^e.
template <class D>
CRUSHER_LANE D power_positive(D x, D y) {
  return exp2_of(y * log2_of(mantissa_of(x), exponent_of(x)));
}

}  // namespace crusher::power_series
