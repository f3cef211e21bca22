#pragma once
// What the crusher benchmarks feed every crusher: two seconds of a two-tone stereo signal with
// some noise at 48 kHz, looped, and the three settings they price (each against the defaults).

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "quenbury/params.h"

namespace bench {

inline constexpr float SAMPLE_RATE = 48000.0f;

struct Source {
  std::vector<float> left, right;
  Source() : left(96000), right(96000) {
    std::uint32_t state = 1;
    for (std::size_t i = 0; i < left.size(); ++i) {
      state = state * 1664525u + 1013904223u;
      const float noise = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
      const float t = static_cast<float>(i) / SAMPLE_RATE;
      left[i] = 0.5f * std::sin(6.2831853f * 220.0f * t) + 0.05f * noise;
      right[i] = 0.4f * std::sin(6.2831853f * 331.0f * t + 1.0f) - 0.05f * noise;
    }
  }
};

inline const Source& source() {
  static const Source s;
  return s;
}

// Parameter index and plain value.
using Values = std::vector<std::pair<std::uint32_t, float>>;

namespace param = quenbury::param;
inline const Values DEFAULTS = {};
inline const Values GAMMA_SMOOTH_SYMMETRIC = {
    {param::GAMMA, 0.5f}, {param::BIT_DEPTH, 4.5f}, {param::SMOOTHING, 30.0f}, {param::CRUSH_MODE, 1.0f}};
inline const Values AUTO_RANGE_LINKED = {{param::AUTO_GAIN, 1.0f}, {param::DETECT, 1.0f}, {param::STEREO, 2.0f}};

}  // namespace bench
