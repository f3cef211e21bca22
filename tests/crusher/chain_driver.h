#pragma once
// Drives a crusher::Chain as the engine does: a tick before the first sample of every 32, each
// run cut at period boundaries, the host's blocks cut into the given piece sizes in turn.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "crusher/crush_chain.h"

namespace testing_support {

class ChainDriver {
 public:
  explicit ChainDriver(crusher::Chain& chain) : chain_(chain) {}

  void reset() {
    chain_.reset();
    phase_ = crusher::CONTROL_PERIOD;
  }

  // left only for the mono path; pieces are used in turn.
  void stream(std::span<float> left, std::span<float> right, std::initializer_list<std::size_t> pieces) {
    const bool stereo = !right.empty();
    std::size_t f = 0;
    auto piece = pieces.begin();
    while (f < left.size()) {
      const std::size_t block = std::min(*piece, left.size() - f);
      if (++piece == pieces.end()) piece = pieces.begin();
      for (std::size_t end = f + block; f < end;) {
        if (phase_ == crusher::CONTROL_PERIOD) {
          chain_.tick();
          phase_ = 0;
        }
        const std::size_t k = std::min(end - f, crusher::CONTROL_PERIOD - phase_);
        if (stereo) {
          chain_.run_two(left.subspan(f, k), right.subspan(f, k), phase_);
        } else {
          chain_.run_one(left.subspan(f, k), phase_);
        }
        phase_ += k;
        f += k;
      }
    }
  }

 private:
  crusher::Chain& chain_;
  std::size_t phase_ = crusher::CONTROL_PERIOD;
};

// A test signal: two tones, noise, an offset and a swell that passes full scale.
inline std::vector<float> test_signal(std::size_t n, unsigned seed) {
  std::vector<float> x(n);
  unsigned state = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < n; ++i) {
    state = state * 1664525u + 1013904223u;
    const float noise = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
    const float t = static_cast<float>(i);
    const float swell = 0.2f + 1.1f * std::fabs(std::sin(t * 0.004f + static_cast<float>(seed)));
    x[i] = swell * (0.6f * std::sin(t * 0.0576f * static_cast<float>(seed % 5 + 1)) + 0.25f * noise) + 0.05f;
  }
  return x;
}

}  // namespace testing_support
