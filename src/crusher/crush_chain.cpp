#include "crusher/crush_chain.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "crusher/nan_math.h"

namespace crusher {

namespace {

constexpr float SMALLEST_NORMAL = 1.1754944e-38f;
// The smoothers' time constant in seconds: the float just above 0.01, used as such.
constexpr float SMOOTHING_SECONDS = std::bit_cast<float>(0x3C23D70Bu);
constexpr float PERIOD = static_cast<float>(CONTROL_PERIOD);

// The per-sample factor that makes a level fall to a tenth in the decay time.
float decay_coefficient(float sample_rate, float seconds) {
  return std::pow(0.1f, 1.0f / nan_max(sample_rate * seconds, 1.0f));
}

bool same_kernel_settings(const Settings& a, const Settings& b) {
  return a.exponent == b.exponent && a.bit_depth == b.bit_depth && a.smoothing == b.smoothing &&
         a.symmetric == b.symmetric;
}

}  // namespace

Chain::Chain(float sample_rate, Simd simd)
    : sample_rate_(sample_rate), kernels_(kernels_for(simd) != nullptr ? kernels_for(simd) : &portable_kernels()) {
  const float attack = std::exp(-1.0f / nan_max(0.0005f * sample_rate, SMALLEST_NORMAL));
  const float decay = decay_coefficient(sample_rate, decay_applied_);
  for (Detector& d : detectors_) d = {.attack = attack, .peak_decay = decay, .range_decay = decay};
  const float c = 1.0f - std::exp(-1.0f / nan_max(0.03125f * sample_rate * SMOOTHING_SECONDS, 1.0f));
  gain_ = {1.0f, 1.0f, c};
  gamma_ = {0.0f, 0.0f, c};
  bit_depth_ = {4.0f, 4.0f, c};
  smoothing_ = {0.0f, 0.0f, c};
  mix_ = {1.0f, 1.0f, c};
}

void Chain::reset() {
  for (Smoothed* s : {&gain_, &gamma_, &bit_depth_, &smoothing_, &mix_}) s->current = s->target;
  for (Detector& d : detectors_) d.clear();
  decay_applied_ = std::numeric_limits<float>::quiet_NaN();
}

void Chain::tick() {
  gamma_.current = gamma_.step();
  bit_depth_.current = bit_depth_.step();
  smoothing_.current = smoothing_.step();
  // Both are pure functions of their inputs, so settled quantities reuse the last results.
  if (!(gamma_.current == exponent_knob_)) {
    exponent_ = exponent_from_knob(gamma_.current);
    exponent_knob_ = gamma_.current;
  }
  const Settings settings{.exponent = exponent_,
                          .bit_depth = bit_depth_.current,
                          .smoothing = smoothing_.current,
                          .symmetric = symmetric_};
  if (!same_kernel_settings(settings, prepared_from_)) {
    prepared_ = Prepared::make(settings);
    prepared_from_ = settings;
  }
  const float mix = mix_.step();
  const float gain = gain_.step();
  gain_ramp_ = {gain_.current, (gain - gain_.current) / PERIOD};
  mix_ramp_ = {mix_.current, (mix - mix_.current) / PERIOD};
  gain_.current = gain;
  mix_.current = mix;
  if (decay_target_ != decay_applied_) {
    const float coefficient = decay_coefficient(sample_rate_, decay_target_);
    for (Detector& d : detectors_) d.peak_decay = d.range_decay = coefficient;
    decay_applied_ = decay_target_;
  }
}

Piece Chain::piece_at(std::size_t position) const {
  return {.first_time = static_cast<std::uint32_t>(position + 1),
          .gain_start = gain_ramp_.start,
          .gain_step = gain_ramp_.step,
          .mix_start = mix_ramp_.start,
          .mix_step = mix_ramp_.step};
}

template <class Range, class Peak>
Piece Chain::detect_with(Detector& detector, std::size_t count, std::size_t position, float* scales, float* centres,
                         Range range, Peak peak) {
  Piece piece = piece_at(position);
  piece.scales = scales;
  // The levels live in a local for the loop, where the stores into the drive cannot alias them.
  Detector d = detector;
  if (range_detection_) {
    for (std::size_t i = 0; i < count; ++i) {
      const Envelope e = range(d, i);
      scales[i] = e.scale;
      centres[i] = e.centre;
    }
    piece.centres = centres;
  } else {
    for (std::size_t i = 0; i < count; ++i) scales[i] = peak(d, i);
  }
  detector = d;
  return piece;
}

Piece Chain::detect(Detector& detector, const float* samples, std::size_t count, std::size_t position, float* scales,
                  float* centres) {
  return detect_with(
      detector, count, position, scales, centres, [&](Detector& d, std::size_t i) { return d.follow_range(samples[i]); },
      [&](Detector& d, std::size_t i) { return d.follow_peak(samples[i]); });
}

void Chain::run_one(std::span<float> samples, std::size_t phase) {
  for (std::size_t done = 0; done < samples.size();) {
    const std::size_t count = std::min(samples.size() - done, CONTROL_PERIOD);
    float* x = samples.data() + done;
    float scales[CONTROL_PERIOD];
    float centres[CONTROL_PERIOD];
    const Piece piece = auto_gain_ ? detect(detectors_[0], x, count, phase + done, scales, centres) : piece_at(phase + done);
    kernels_->one(prepared_, piece, x, count);
    done += count;
  }
}

void Chain::run_two(std::span<float> left, std::span<float> right, std::size_t phase) {
  const std::size_t pairs = std::min(left.size(), right.size());
  for (std::size_t done = 0; done < pairs;) {
    const std::size_t count = std::min(pairs - done, CONTROL_PERIOD);
    const std::size_t position = phase + done;
    float* l = left.data() + done;
    float* r = right.data() + done;
    float scales[CONTROL_PERIOD];
    float centres[CONTROL_PERIOD];
    if (!auto_gain_) {
      const Piece piece = piece_at(position);
      if (stereo_ == StereoMode::Mono) {
        kernels_->mono(prepared_, piece, l, r, count);
      } else {
        kernels_->one(prepared_, piece, l, count);
        kernels_->one(prepared_, piece, r, count);
      }
    } else if (stereo_ == StereoMode::Mono) {
      float mid[CONTROL_PERIOD];
      for (std::size_t i = 0; i < count; ++i) mid[i] = (l[i] + r[i]) / 2.0f;
      kernels_->mono(prepared_, detect(detectors_[0], mid, count, position, scales, centres), l, r, count);
    } else if (stereo_ == StereoMode::Separate) {
      float right_scales[CONTROL_PERIOD];
      float right_centres[CONTROL_PERIOD];
      const Piece left_piece = detect(detectors_[0], l, count, position, scales, centres);
      const Piece right_piece = detect(detectors_[1], r, count, position, right_scales, right_centres);
      kernels_->one(prepared_, left_piece, l, count);
      kernels_->one(prepared_, right_piece, r, count);
    } else {
      const Piece piece = detect_with(
          detectors_[0], count, position, scales, centres,
          [&](Detector& d, std::size_t i) { return d.follow_range(l[i], r[i]); },
          [&](Detector& d, std::size_t i) { return d.follow_peak((l[i] + r[i]) / 2.0f); });
      kernels_->one(prepared_, piece, l, count);
      kernels_->one(prepared_, piece, r, count);
    }
    done += count;
  }
}

}  // namespace crusher
