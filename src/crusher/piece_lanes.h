#pragma once
// The piece kernels written once for every lane type V: each step handles LaneTraits<V>::WIDTH
// consecutive samples; the last few samples of a run go through the lanes from padded copies.

#include <cstddef>
#include <cstdint>

#include "crusher/crush_lanes.h"
#include "crusher/drive_lanes.h"
#include "crusher/piece_kernels.h"

namespace crusher::piece_lanes {

// Where a piece's drive comes from: the gain ramp, a peak follower, or a range envelope.
enum class Drive { Ramp, Peak, Range };

// The detector levels of the samples a step handles.
struct Levels {
  const float* peaks;
  const float* highs;
  const float* lows;
};

// The drive and the wet share of a step's samples. Once both ramps are flat, a zero step times
// any t is that zero, so every sample's value is start + step: the run may then be of any
// length, and the values stay in registers across it.
template <class V, bool FLAT>
struct Shares {
  V gain, mix;
  CRUSHER_LANE static Shares at(const Piece& piece, std::uint32_t time) {
    if constexpr (FLAT) {
      return {V(piece.gain_start + piece.gain_step), V(piece.mix_start + piece.mix_step)};
    } else {
      const V t = LaneTraits<V>::time(time);
      return {V(piece.gain_start) + V(piece.gain_step) * t, V(piece.mix_start) + V(piece.mix_step) * t};
    }
  }
};

template <class V, bool MONO, Drive DRIVE, bool FLAT>
CRUSHER_LANE void step(const Prepared& p, const Piece& piece, std::uint32_t time, float* left, float* right,
                       Levels levels) {
  using L = LaneTraits<V>;
  const Shares<V, FLAT> shares = Shares<V, FLAT>::at(piece, time);
  const V m = shares.mix;
  const V x = L::load(left);
  V input = x;
  V x_right{};
  if constexpr (MONO) {
    x_right = L::load(right);
    input = (x + x_right) * V(0.5f);  // the exact half, as / 2
  }
  V wet;
  if constexpr (DRIVE == Drive::Ramp) {
    wet = crush_lanes(p, input, shares.gain);
  } else if constexpr (DRIVE == Drive::Peak) {
    wet = crush_lanes(p, input, peak_drive(L::load(levels.peaks)));
  } else {
    const V high = L::load(levels.highs);
    const V low = L::load(levels.lows);
    const V centre = range_centre(high, low);
    wet = crush_lanes(p, input - centre, range_drive(high, low)) + centre;
  }
  L::store(left, (V(1.0f) - m) * x + m * wet);
  if constexpr (MONO) L::store(right, (V(1.0f) - m) * x_right + m * wet);
}

// The settings and the piece are copied in, so that the stores into the samples cannot alias
// them and they stay in registers.
template <class V, bool MONO, Drive DRIVE, bool FLAT>
void run(const Prepared prepared, const Piece r, float* left, float* right, std::size_t count) {
  constexpr std::size_t W = LaneTraits<V>::WIDTH;
  constexpr bool PEAK = DRIVE == Drive::Peak;
  constexpr bool RANGE = DRIVE == Drive::Range;
  const Prepared& p = prepared;
  std::size_t i = 0;
  for (; i + W <= count; i += W) {
    const Levels at{PEAK ? r.peaks + i : nullptr, RANGE ? r.highs + i : nullptr, RANGE ? r.lows + i : nullptr};
    step<V, MONO, DRIVE, FLAT>(p, r, r.first_time + static_cast<std::uint32_t>(i), left + i,
                                  MONO ? right + i : nullptr, at);
  }
  if (i == count) return;
  const std::size_t rest = count - i;
  float l[W] = {};
  float rr[W] = {};
  float peaks[W] = {};
  float highs[W] = {};
  float lows[W] = {};
  for (std::size_t j = 0; j < rest; ++j) {
    l[j] = left[i + j];
    if constexpr (MONO) rr[j] = right[i + j];
    if constexpr (PEAK) peaks[j] = r.peaks[i + j];
    if constexpr (RANGE) {
      highs[j] = r.highs[i + j];
      lows[j] = r.lows[i + j];
    }
  }
  step<V, MONO, DRIVE, FLAT>(p, r, r.first_time + static_cast<std::uint32_t>(i), l, rr, Levels{peaks, highs, lows});
  for (std::size_t j = 0; j < rest; ++j) {
    left[i + j] = l[j];
    if constexpr (MONO) right[i + j] = rr[j];
  }
}

template <class V, bool MONO, Drive DRIVE>
void any_ramps(const Prepared& p, const Piece& r, float* left, float* right, std::size_t count) {
  if (r.gain_step == 0.0f && r.mix_step == 0.0f) {
    run<V, MONO, DRIVE, true>(p, r, left, right, count);
  } else {
    run<V, MONO, DRIVE, false>(p, r, left, right, count);
  }
}

template <class V, bool MONO>
void any_drive(const Prepared& p, const Piece& r, float* left, float* right, std::size_t count) {
  if (r.highs != nullptr) {
    any_ramps<V, MONO, Drive::Range>(p, r, left, right, count);
  } else if (r.peaks != nullptr) {
    any_ramps<V, MONO, Drive::Peak>(p, r, left, right, count);
  } else {
    any_ramps<V, MONO, Drive::Ramp>(p, r, left, right, count);
  }
}

template <class V>
void one(const Prepared& p, const Piece& r, float* samples, std::size_t count) {
  any_drive<V, false>(p, r, samples, nullptr, count);
}

template <class V>
void mono(const Prepared& p, const Piece& r, float* left, float* right, std::size_t count) {
  any_drive<V, true>(p, r, left, right, count);
}

}  // namespace crusher::piece_lanes
