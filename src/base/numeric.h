#pragma once
// Numbers the way the system means them: NaN-aware max/min/clamp (the non-NaN operand wins),
// rounding with halves away from zero, and saturating float-to-integer conversion (NaN gives 0).

#include <cmath>
#include <concepts>
#include <limits>

namespace quillframe {

template <std::floating_point F>
constexpr F nan_max(F a, F b) {
  if (a != a) return b;
  if (b != b) return a;
  return a < b ? b : a;
}

template <std::floating_point F>
constexpr F nan_min(F a, F b) {
  if (a != a) return b;
  if (b != b) return a;
  return b < a ? b : a;
}

// max(lo) then min(hi); a NaN value gives lo.
template <std::floating_point F>
constexpr F nan_clamp(F value, F lo, F hi) {
  return nan_min(nan_max(value, lo), hi);
}

template <std::floating_point F>
inline F round_half_away(F value) {
  return std::round(value);  // std::round rounds halfway cases away from zero
}

// Converts with saturation at the integer type's bounds; NaN gives 0. Fractions are truncated.
template <std::integral I, std::floating_point F>
constexpr I saturate_cast(F value) {
  if (value != value) return 0;
  constexpr I lo = std::numeric_limits<I>::min();
  constexpr I hi = std::numeric_limits<I>::max();
  if (value <= static_cast<F>(lo)) return lo;
  // static_cast<F>(hi) may round up to 2^bits, which is already out of range.
  if (value >= static_cast<F>(hi)) return hi;
  return static_cast<I>(value);
}

// Rounds halves away from zero, then converts with saturation.
template <std::integral I, std::floating_point F>
inline I round_to(F value) {
  return saturate_cast<I>(round_half_away(value));
}

}  // namespace quillframe
