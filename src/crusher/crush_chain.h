#pragma once
// The crusher's signal path for one mono or stereo stream: parameter targets smoothed at
// control rate, the auto-gain detectors, the crush kernel and the dry/wet mix. Whoever drives
// it calls tick before the first sample of every control period and tells each run where in
// the period it starts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "crusher/crush.h"
#include "crusher/detector.h"
#include "crusher/piece_kernels.h"
#include "crusher/smoothed.h"

namespace crusher {

// The control tick runs once every 32 samples, whatever the sample rate.
inline constexpr std::size_t CONTROL_PERIOD = 32;

enum class StereoMode : std::uint8_t { Mono = 0, Separate = 1, Linked = 2 };

class Chain {
 public:
  // simd names the piece kernels it runs (every set gives the same bits); a set that cannot run
  // here gives the portable one.
  explicit Chain(float sample_rate, Simd simd = Simd::Best);

  // Jumps every smoothed quantity to its target and clears the detectors.
  void reset();
  // The control-rate update, before the first sample of each period; nothing to do once
  // `settled`.
  void tick();
  // The last tick changed nothing and no input of the tick changed since: the quantities sit
  // where their steps leave them, the kernel and the decay are made from them, the ramps flat.
  // Ticks may then be left out, and a run may span any number of periods.
  bool settled() const { return settled_; }
  // In place; phase is the position in the control period of the first sample. The run ends
  // within the period unless the chain is settled.
  void run_one(std::span<float> samples, std::size_t phase);
  // In place over the shorter of the two channels.
  void run_two(std::span<float> left, std::span<float> right, std::size_t phase);

  // Targets, approached over ticks.
  void set_gain(float linear) { retarget(gain_.target, linear); }
  void set_gamma(float knob) { retarget(gamma_.target, knob); }
  void set_bit_depth(float bits) { retarget(bit_depth_.target, bits); }
  void set_smoothing(float fraction) { retarget(smoothing_.target, fraction); }
  void set_mix(float fraction) { retarget(mix_.target, fraction); }
  void set_decay(float seconds) { retarget(decay_target_, seconds); }
  // Switches: the crush mode reaches the kernel at the next tick, the others act at once.
  void set_symmetric(bool on) { retarget(symmetric_, on); }
  void set_auto_gain(bool on) { auto_gain_ = on; }
  void set_range_detection(bool on) { range_detection_ = on; }
  void set_stereo(StereoMode mode) { stereo_ = mode; }

  const Prepared& prepared() const { return prepared_; }
  // Detector 0 serves the left channel or the shared signal, detector 1 the right channel in
  // Separate mode.
  const Detector& detector(std::size_t index) const { return detectors_[index]; }
  const Smoothed& gain() const { return gain_; }
  const Smoothed& gamma() const { return gamma_; }
  const Smoothed& bit_depth() const { return bit_depth_; }
  const Smoothed& smoothing() const { return smoothing_; }
  const Smoothed& mix() const { return mix_; }
  Ramp gain_ramp() const { return gain_ramp_; }
  Ramp mix_ramp() const { return mix_ramp_; }
  float decay_target() const { return decay_target_; }
  float decay_applied() const { return decay_applied_; }
  bool auto_gain() const { return auto_gain_; }
  bool symmetric() const { return symmetric_; }
  bool range_detection() const { return range_detection_; }
  StereoMode stereo() const { return stereo_; }

 private:
  // The detector levels of one run within a control period, as the kernels read them.
  struct RunLevels {
    float peaks[CONTROL_PERIOD];
    float highs[CONTROL_PERIOD];
    float lows[CONTROL_PERIOD];
  };

  // Sets something a tick reads: the next tick works again.
  template <class T>
  void retarget(T& field, T value) {
    field = value;
    settled_ = false;
  }

  Piece piece_at(std::size_t position) const;
  // Runs the chosen detector over a run of samples, filling the levels that the kernels take
  // the drive (and, for range detection, the centres) from; gives the piece for the kernels.
  Piece detect(Detector& detector, const float* samples, std::size_t count, std::size_t position, RunLevels& levels);
  Piece detect_peak(Detector& detector, const float* samples, std::size_t count, std::size_t position,
                    RunLevels& levels);
  // The range envelope for any feed: one channel or a pair.
  template <class Feed>
  Piece detect_range(Detector& detector, Feed feed, std::size_t count, std::size_t position, RunLevels& levels);

  float sample_rate_;
  std::array<Detector, 2> detectors_;
  Ramp gain_ramp_{1.0f, 0.0f};
  Ramp mix_ramp_{1.0f, 0.0f};
  Smoothed gain_;
  Smoothed gamma_;
  Smoothed bit_depth_;
  Smoothed smoothing_;
  Smoothed mix_;
  float decay_target_ = 0.115f;
  float decay_applied_ = 0.115f;
  Prepared prepared_;
  // What prepared_ was last made from (the defaults' record at first), and the gamma knob
  // value whose exponent was last computed.
  Settings prepared_from_;
  float exponent_knob_ = 0.0f;
  float exponent_ = 1.0f;
  StereoMode stereo_ = StereoMode::Linked;
  bool auto_gain_ = false;
  bool symmetric_ = false;
  bool range_detection_ = true;
  bool settled_ = false;
  const PieceKernels* kernels_;
};

}  // namespace crusher
