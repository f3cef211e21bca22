#pragma once
// Two vectors handled as one lane type: their operations interleave in program order, so two
// independent dependency chains keep the units busy where one would wait on latencies. A lane
// type L supplies the operations; the pair forwards each to both halves.

#include <cstddef>
#include <cstdint>

#include "crusher/power_series.h"
#include "crusher/scalar_lanes.h"

namespace crusher {

template <class L>
struct Pair {
  L a, b;
  Pair() = default;
  template <class Scalar>
  Pair(Scalar x) : a(x), b(x) {}  // NOLINT: constants read like numbers in the formulas
  Pair(L x, L y) : a(x), b(y) {}
};

template <class L>
CRUSHER_LANE Pair<L> operator+(Pair<L> x, Pair<L> y) { return {x.a + y.a, x.b + y.b}; }
template <class L>
CRUSHER_LANE Pair<L> operator-(Pair<L> x, Pair<L> y) { return {x.a - y.a, x.b - y.b}; }
template <class L>
CRUSHER_LANE Pair<L> operator*(Pair<L> x, Pair<L> y) { return {x.a * y.a, x.b * y.b}; }
template <class L>
CRUSHER_LANE Pair<L> operator/(Pair<L> x, Pair<L> y) { return {x.a / y.a, x.b / y.b}; }
template <class L>
CRUSHER_LANE auto operator<(Pair<L> x, Pair<L> y) { return Pair<decltype(x.a < y.a)>{x.a < y.a, x.b < y.b}; }
template <class L>
CRUSHER_LANE auto operator<=(Pair<L> x, Pair<L> y) { return Pair<decltype(x.a <= y.a)>{x.a <= y.a, x.b <= y.b}; }
template <class L>
CRUSHER_LANE auto operator>(Pair<L> x, Pair<L> y) { return Pair<decltype(x.a > y.a)>{x.a > y.a, x.b > y.b}; }
template <class L>
CRUSHER_LANE auto operator>=(Pair<L> x, Pair<L> y) { return Pair<decltype(x.a >= y.a)>{x.a >= y.a, x.b >= y.b}; }
template <class M, class L>
CRUSHER_LANE Pair<L> select(Pair<M> m, Pair<L> x, Pair<L> y) { return {select(m.a, x.a, y.a), select(m.b, x.b, y.b)}; }
template <class L>
CRUSHER_LANE Pair<L> whole_part_of(Pair<L> x) { return {whole_part_of(x.a), whole_part_of(x.b)}; }
template <class L>
CRUSHER_LANE Pair<L> abs_of(Pair<L> x) { return {abs_of(x.a), abs_of(x.b)}; }
template <class L>
CRUSHER_LANE Pair<L> sign_of(Pair<L> x) { return {sign_of(x.a), sign_of(x.b)}; }
template <class L>
CRUSHER_LANE Pair<L> at_least(Pair<L> x, float c) { return {at_least(x.a, c), at_least(x.b, c)}; }
template <class L>
CRUSHER_LANE Pair<L> at_most(Pair<L> x, float c) { return {at_most(x.a, c), at_most(x.b, c)}; }
template <class L>
CRUSHER_LANE Pair<L> times_power_of_two(Pair<L> q, Pair<L> biased) {
  return {times_power_of_two(q.a, biased.a), times_power_of_two(q.b, biased.b)};
}
template <class L>
CRUSHER_LANE Pair<L> mantissa_of(Pair<L> x) { return {mantissa_of(x.a), mantissa_of(x.b)}; }
template <class L>
CRUSHER_LANE Pair<L> exponent_of(Pair<L> x) { return {exponent_of(x.a), exponent_of(x.b)}; }

// Float vectors widened into double vectors and back, pair by pair.
template <class F>
CRUSHER_LANE auto low_half(Pair<F> x) { return Pair<decltype(low_half(x.a))>{low_half(x.a), low_half(x.b)}; }
template <class F>
CRUSHER_LANE auto high_half(Pair<F> x) { return Pair<decltype(high_half(x.a))>{high_half(x.a), high_half(x.b)}; }
template <class D>
CRUSHER_LANE auto from_halves(Pair<D> low, Pair<D> high) {
  return Pair<decltype(from_halves(low.a, high.a))>{from_halves(low.a, high.a), from_halves(low.b, high.b)};
}

// Loads, stores and times of a pair: the first vector's samples, then the second's.
template <class L>
struct LaneTraits<Pair<L>> {
  static constexpr std::size_t WIDTH = 2 * LaneTraits<L>::WIDTH;
  CRUSHER_LANE static Pair<L> load(const float* p) {
    return {LaneTraits<L>::load(p), LaneTraits<L>::load(p + LaneTraits<L>::WIDTH)};
  }
  CRUSHER_LANE static void store(float* p, Pair<L> v) {
    LaneTraits<L>::store(p, v.a);
    LaneTraits<L>::store(p + LaneTraits<L>::WIDTH, v.b);
  }
  CRUSHER_LANE static Pair<L> time(std::uint32_t t) {
    return {LaneTraits<L>::time(t), LaneTraits<L>::time(t + static_cast<std::uint32_t>(LaneTraits<L>::WIDTH))};
  }
};

// x^y for a pair of float vectors, each widened into two double vectors for the power function:
// the float vector type supplies low_half, high_half and from_halves.
template <class F>
CRUSHER_LANE Pair<F> power_of_pair(Pair<F> x, float y) {
  if (y == 1.0f) return x;
  using Doubles = Pair<Pair<decltype(low_half(x.a))>>;
  const Doubles halves{{low_half(x.a), high_half(x.a)}, {low_half(x.b), high_half(x.b)}};
  const Doubles result = power_series::power_positive(halves, Doubles(static_cast<double>(y)));
  const Pair<F> powered{from_halves(result.a.a, result.a.b), from_halves(result.b.a, result.b.b)};
  return select(x > Pair<F>(0.0f), powered, Pair<F>(0.0f));
}

}  // namespace crusher
