/*
 * Turns parameter targets into kernel settings and gain and mix ramps at control rate, then
 * crushes audio in place with them. tick writes the ramps, prepared_ and the detectors' decay, and
 * the run methods read them. With auto gain on, a run is cut into blocks: a detector first fills a
 * local array of levels, and the kernel then reads those through a Piece. With it off, the Piece
 * carries the ramps alone and the detectors stand still.
 */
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
  // At 48000 Hz and 0.115 s that is 5520 samples, a factor of about 0.99958. The floor of one
  // sample makes a decay time of 0 give 0.1 instead of a division by zero.
  return std::pow(0.1f, 1.0f / nan_max(sample_rate * seconds, 1.0f));
}

// Leaves drive out because Prepared::make does not read it; a new field that make reads has to be
// compared here too, or tick would keep a stale kernel.
bool same_kernel_settings(const Settings& a, const Settings& b) {
  return a.exponent == b.exponent && a.bit_depth == b.bit_depth && a.smoothing == b.smoothing &&
         a.symmetric == b.symmetric;
}

}  // namespace

Chain::Chain(float sample_rate, Simd simd)
    : sample_rate_(sample_rate), kernels_(kernels_for(simd) != nullptr ? kernels_for(simd) : &portable_kernels()) {
  // The peak rises with a time constant of 0.5 ms: 24 samples at 48000 Hz, a coefficient of about
  // 0.959.
  const float attack = std::exp(-1.0f / nan_max(0.0005f * sample_rate, SMALLEST_NORMAL));
  const float decay = decay_coefficient(sample_rate, decay_applied_);
  for (Detector& d : detectors_) d = {.attack = attack, .peak_decay = decay, .range_decay = decay};
  // The smoothers step once per tick, so the rate is divided by 32 first: 48000 Hz gives 1500
  // ticks a second, 15 ticks per time constant and a c of about 0.0645.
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
  // Not-a-number differs from every target, so the next tick computes the decay coefficient again
  // even if the target has not moved. The kernel and the ramps also keep their old values until
  // that tick.
  decay_applied_ = std::numeric_limits<float>::quiet_NaN();
  settled_ = false;
}

void Chain::tick() {
  // A tick that changed nothing is a fixed point: until a target, a switch the tick reads or a
  // reset changes its inputs, every further tick would compute exactly what is there.
  if (settled_) return;
  // Compares bits rather than values: a not-a-number that repeats counts as unchanged, while +0
  // and -0 count as different.
  const auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
  const float gamma = gamma_.step(), bits = bit_depth_.step(), smoothing = smoothing_.step();
  // Has to run before the new values are stored below, or each comparison would be of a value with
  // itself.
  bool still = same(gamma, gamma_.current) && same(bits, bit_depth_.current) && same(smoothing, smoothing_.current);
  gamma_.current = gamma;
  bit_depth_.current = bits;
  smoothing_.current = smoothing;
  // Both are pure functions of their inputs, so settled quantities reuse the last results.
  if (!(gamma_.current == exponent_knob_)) {
    exponent_ = exponent_from_knob(gamma_.current);
    exponent_knob_ = gamma_.current;
    still = false;
  }
  const Settings settings{.exponent = exponent_,
                          .bit_depth = bit_depth_.current,
                          .smoothing = smoothing_.current,
                          .symmetric = symmetric_};
  if (!same_kernel_settings(settings, prepared_from_)) {
    prepared_ = Prepared::make(settings);
    prepared_from_ = settings;
    still = false;
  }
  const float mix = mix_.step();
  const float gain = gain_.step();
  // The ramp runs from the old value to the new one over 32 samples: a gain going from 1 to 2 gets
  // a step of 0.03125. It is built before gain_.current is overwritten, which would make it flat.
  const Ramp gain_ramp{gain_.current, (gain - gain_.current) / PERIOD};
  const Ramp mix_ramp{mix_.current, (mix - mix_.current) / PERIOD};
  // The stored ramps are compared as well, because on the first tick after a value stops moving
  // the previous ramp still has a slope. That tick stores the flat ramp, and the next one can
  // settle.
  still = still && same(gain, gain_.current) && same(mix, mix_.current) && same(gain_ramp.start, gain_ramp_.start) &&
          same(gain_ramp.step, gain_ramp_.step) && same(mix_ramp.start, mix_ramp_.start) &&
          same(mix_ramp.step, mix_ramp_.step);
  gain_ramp_ = gain_ramp;
  mix_ramp_ = mix_ramp;
  gain_.current = gain;
  mix_.current = mix;
  if (decay_target_ != decay_applied_) {
    const float coefficient = decay_coefficient(sample_rate_, decay_target_);
    for (Detector& d : detectors_) d.peak_decay = d.range_decay = coefficient;
    decay_applied_ = decay_target_;
    still = false;
  }
  settled_ = still;
}

// Times count from 1: position 0 gives 1 and position 31 gives 32, and 32 steps of a ramp are the
// whole move to the tick's new value.
Piece Chain::piece_at(std::size_t position) const {
  return {.first_time = static_cast<std::uint32_t>(position + 1),
          .gain_start = gain_ramp_.start,
          .gain_step = gain_ramp_.step,
          .mix_start = mix_ramp_.start,
          .mix_step = mix_ramp_.step};
}

namespace {

// Whether none of the samples is an infinity or not a number.
bool all_finite(const float* x, std::size_t count) {
  // With the sign bit cleared, float bit patterns order as their magnitudes do, with infinity at
  // 0x7F800000 and not-a-numbers above it. One integer maximum therefore settles the question for
  // the whole run, and an empty run counts as finite.
  std::uint32_t largest = 0;
  for (std::size_t i = 0; i < count; ++i) largest = std::max(largest, std::bit_cast<std::uint32_t>(x[i]) & 0x7FFF'FFFFu);
  return largest < 0x7F80'0000u;
}

// What a range envelope hears: one channel, or both channels of a pair.
struct OneFeed {
  const float* x;
  bool finite(std::size_t count) const { return all_finite(x, count); }
  void hear(Detector& d, std::size_t i) const { d.hear_range(x[i]); }
  void hear_finite(Detector& d, std::size_t i) const { d.hear_range_finite(x[i]); }
};

// A bad sample in either channel sends both through the checked loop for that run.
struct PairFeed {
  const float* left;
  const float* right;
  bool finite(std::size_t count) const { return all_finite(left, count) && all_finite(right, count); }
  void hear(Detector& d, std::size_t i) const { d.hear_range(left[i], right[i]); }
  void hear_finite(Detector& d, std::size_t i) const { d.hear_range_finite(left[i], right[i]); }
};

}  // namespace

// The levels live in a local for the loops, where the stores into the run's levels cannot
// alias them.
template <class Feed>
Piece Chain::detect_range(Detector& detector, Feed feed, std::size_t count, std::size_t position, RunLevels& levels) {
  Detector d = detector;
  // Tested once per run, so the usual loop carries no checks per sample; for finite samples both
  // loops give the same levels.
  if (feed.finite(count)) {
    for (std::size_t i = 0; i < count; ++i) {
      feed.hear_finite(d, i);
      levels.highs[i] = d.high;
      levels.lows[i] = d.low;
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      feed.hear(d, i);
      levels.highs[i] = d.high;
      levels.lows[i] = d.low;
    }
  }
  detector = d;
  Piece piece = piece_at(position);
  // The piece refers to the caller's arrays instead of owning levels, so levels must outlive the
  // kernel call that uses it.
  piece.highs = levels.highs;
  piece.lows = levels.lows;
  return piece;
}

// Fills the peaks alone; highs and lows in levels stay uninitialised, so the piece must not be
// pointed at them.
Piece Chain::detect_peak(Detector& detector, const float* samples, std::size_t count, std::size_t position,
                         RunLevels& levels) {
  Detector d = detector;
  for (std::size_t i = 0; i < count; ++i) {
    d.hear_peak(samples[i]);
    levels.peaks[i] = d.peak;
  }
  detector = d;
  Piece piece = piece_at(position);
  piece.peaks = levels.peaks;
  return piece;
}

Piece Chain::detect(Detector& detector, const float* samples, std::size_t count, std::size_t position,
                    RunLevels& levels) {
  if (range_detection_) return detect_range(detector, OneFeed{samples}, count, position, levels);
  return detect_peak(detector, samples, count, position, levels);
}

// Without auto gain the kernels take the whole run at once; the detectors fill their levels a
// period's worth at a time.
void Chain::run_one(std::span<float> samples, std::size_t phase) {
  if (!auto_gain_) {
    kernels_->one(prepared_, piece_at(phase), samples.data(), samples.size());
    return;
  }
  for (std::size_t done = 0; done < samples.size();) {
    // RunLevels holds 32 entries, and a settled chain may be handed more: 100 samples go as 32,
    // 32, 32 and 4. Positions then pass the period's end, which does no harm while the ramps are
    // flat.
    const std::size_t count = std::min(samples.size() - done, CONTROL_PERIOD);
    float* x = samples.data() + done;
    RunLevels levels;
    // The detector has to hear the block before the kernel overwrites it in place.
    kernels_->one(prepared_, detect(detectors_[0], x, count, phase + done, levels), x, count);
    done += count;
  }
}

void Chain::run_two(std::span<float> left, std::span<float> right, std::size_t phase) {
  const std::size_t pairs = std::min(left.size(), right.size());
  if (!auto_gain_) {
    const Piece piece = piece_at(phase);
    if (stereo_ == StereoMode::Mono) {
      kernels_->mono(prepared_, piece, left.data(), right.data(), pairs);
    } else {
      // Separate and Linked differ only in what the detectors hear, so without auto gain they
      // share this path.
      kernels_->one(prepared_, piece, left.data(), pairs);
      kernels_->one(prepared_, piece, right.data(), pairs);
    }
    return;
  }
  for (std::size_t done = 0; done < pairs;) {
    const std::size_t count = std::min(pairs - done, CONTROL_PERIOD);
    const std::size_t position = phase + done;
    float* l = left.data() + done;
    float* r = right.data() + done;
    RunLevels levels;
    if (stereo_ == StereoMode::Separate) {
      // Both pieces are in use at once, so the right channel needs levels of its own; sharing one
      // array would overwrite what left_piece refers to.
      RunLevels right_levels;
      const Piece left_piece = detect(detectors_[0], l, count, position, levels);
      const Piece right_piece = detect(detectors_[1], r, count, position, right_levels);
      kernels_->one(prepared_, left_piece, l, count);
      kernels_->one(prepared_, right_piece, r, count);
    } else if (stereo_ == StereoMode::Linked && range_detection_) {
      // Detection reads both channels before either is crushed, and the shared piece gives them
      // the same drive and centres.
      const Piece piece = detect_range(detectors_[0], PairFeed{l, r}, count, position, levels);
      kernels_->one(prepared_, piece, l, count);
      kernels_->one(prepared_, piece, r, count);
    } else {
      // Mono hears the mid and crushes it into both channels; Linked peaks follow the mid too.
      float mid[CONTROL_PERIOD];
      for (std::size_t i = 0; i < count; ++i) mid[i] = (l[i] + r[i]) / 2.0f;
      const Piece piece = detect(detectors_[0], mid, count, position, levels);
      if (stereo_ == StereoMode::Mono) {
        kernels_->mono(prepared_, piece, l, r, count);
      } else {
        kernels_->one(prepared_, piece, l, count);
        kernels_->one(prepared_, piece, r, count);
      }
    }
    done += count;
  }
}

}  // namespace crusher
