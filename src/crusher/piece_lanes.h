#pragma once
// The piece kernels written once for every lane type V: each step handles LaneTraits<V>::WIDTH
// consecutive samples; the last few samples of a run go through the lanes from padded copies.

#include <cstddef>
#include <cstdint>

#include "crusher/crush_lanes.h"
#include "crusher/piece_kernels.h"

namespace crusher::piece_lanes {

template <class V, bool MONO, bool FROM_RAMP, bool CENTRED>
CRUSHER_LANE void step(const Prepared& p, const Piece& piece, std::uint32_t time, float* left, float* right, const float* scales,
          const float* centres) {
  using L = LaneTraits<V>;
  const V t = L::time(time);
  const V m = V(piece.mix_start) + V(piece.mix_step) * t;
  const V x = L::load(left);
  V input = x;
  V x_right{};
  if constexpr (MONO) {
    x_right = L::load(right);
    input = (x + x_right) * V(0.5f);  // the exact half, as / 2
  }
  V scale;
  if constexpr (FROM_RAMP) {
    scale = V(piece.gain_start) + V(piece.gain_step) * t;
  } else {
    scale = L::load(scales);
  }
  V wet;
  if constexpr (CENTRED) {
    const V centre = L::load(centres);
    wet = crush_lanes(p, input - centre, scale) + centre;
  } else {
    wet = crush_lanes(p, input, scale);
  }
  L::store(left, (V(1.0f) - m) * x + m * wet);
  if constexpr (MONO) L::store(right, (V(1.0f) - m) * x_right + m * wet);
}

template <class V, bool MONO, bool FROM_RAMP, bool CENTRED>
void run(const Prepared& p, const Piece& r, float* left, float* right, std::size_t count) {
  constexpr std::size_t W = LaneTraits<V>::WIDTH;
  std::size_t i = 0;
  for (; i + W <= count; i += W) {
    step<V, MONO, FROM_RAMP, CENTRED>(p, r, r.first_time + static_cast<std::uint32_t>(i), left + i,
                                      MONO ? right + i : nullptr, FROM_RAMP ? nullptr : r.scales + i,
                                      CENTRED ? r.centres + i : nullptr);
  }
  if (i == count) return;
  const std::size_t rest = count - i;
  float l[W] = {};
  float rr[W] = {};
  float s[W];
  float c[W] = {};
  for (std::size_t j = 0; j < W; ++j) s[j] = 1.0f;
  for (std::size_t j = 0; j < rest; ++j) {
    l[j] = left[i + j];
    if constexpr (MONO) rr[j] = right[i + j];
    if constexpr (!FROM_RAMP) s[j] = r.scales[i + j];
    if constexpr (CENTRED) c[j] = r.centres[i + j];
  }
  step<V, MONO, FROM_RAMP, CENTRED>(p, r, r.first_time + static_cast<std::uint32_t>(i), l, rr, s, c);
  for (std::size_t j = 0; j < rest; ++j) {
    left[i + j] = l[j];
    if constexpr (MONO) right[i + j] = rr[j];
  }
}

template <class V>
void one(const Prepared& p, const Piece& r, float* samples, std::size_t count) {
  if (r.scales == nullptr) {
    run<V, false, true, false>(p, r, samples, nullptr, count);
  } else if (r.centres == nullptr) {
    run<V, false, false, false>(p, r, samples, nullptr, count);
  } else {
    run<V, false, false, true>(p, r, samples, nullptr, count);
  }
}

template <class V>
void mono(const Prepared& p, const Piece& r, float* left, float* right, std::size_t count) {
  if (r.scales == nullptr) {
    run<V, true, true, false>(p, r, left, right, count);
  } else if (r.centres == nullptr) {
    run<V, true, false, false>(p, r, left, right, count);
  } else {
    run<V, true, false, true>(p, r, left, right, count);
  }
}

}  // namespace crusher::piece_lanes
