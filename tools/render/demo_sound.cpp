/*
 * Fills a double-precision stereo mix frame by frame, then measures its peak and scales the whole
 * to float in a second pass. The chord is a sum of panned sines under one envelope, and from
 * NOISE_START on a decaying burst is added to it. The noise generator is seeded afresh in each
 * call, so it gives the same sequence every time.
 */
#include "demo_sound.h"

#include <cmath>
#include <numbers>

namespace quenbury::render {
namespace {

struct Partial {
  double frequency;  // Hz
  double level;
  double pan;  // -1 left .. 1 right
};

// An A minor chord, each note with a quieter octave above it.
constexpr Partial CHORD[] = {
    {220.00, 1.00, -0.3}, {440.00, 0.30, -0.3},  // A3
    {261.63, 0.80, 0.2},  {523.25, 0.25, 0.2},   // C4
    {329.63, 0.70, -0.1}, {659.26, 0.20, -0.1},  // E4
    {440.00, 0.50, 0.4},  {880.00, 0.15, 0.4},   // A4
};

constexpr double CHORD_DECAY_SECONDS = 0.9;  // time constant of the chord's fade
constexpr double CHORD_ATTACK_SECONDS = 0.005;
constexpr double NOISE_START = 0.6;          // of the whole length
constexpr double NOISE_DECAY_SECONDS = 0.12;
constexpr double NOISE_LEVEL = 1.2;
constexpr uint64_t NOISE_SEED = 0x5eed5eed12345678u;

// xorshift64*: a fixed, portable noise source.
class Noise {
 public:
  // The seed must not be 0: shifts and xors would keep the state at 0, and next() would return -1
  // for ever.
  explicit Noise(uint64_t seed) : state_(seed) {}
  double next() {  // uniform in -1..1
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const uint64_t value = state_ * 0x2545F4914F6CDD1Du;
    // The top 53 bits divided by 2^52 run from 0 up to just below 2, so the result can be -1 but
    // not 1.
    return static_cast<double>(value >> 11) / static_cast<double>(1ull << 52) - 1.0;
  }

 private:
  uint64_t state_;
};

}  // namespace

std::vector<float> synthesize_demo(uint32_t sample_rate, double seconds) {
  const auto frames = static_cast<size_t>(std::llround(seconds * sample_rate));
  // With the defaults, 4 s at 48000 Hz make 192000 frames, and the noise starts at frame 115200,
  // which is 2.4 s.
  const size_t noise_start = static_cast<size_t>(NOISE_START * static_cast<double>(frames));
  std::vector<double> mix(frames * DEMO_CHANNELS, 0.0);
  Noise noise(NOISE_SEED);
  for (size_t frame = 0; frame < frames; ++frame) {
    const double t = static_cast<double>(frame) / sample_rate;
    // The attack is a straight ramp from 0 at the first frame to 1 at 5 ms, so the chord starts
    // without a click.
    const double envelope =
        std::exp(-t / CHORD_DECAY_SECONDS) * std::fmin(1.0, t / CHORD_ATTACK_SECONDS);
    double left = 0;
    double right = 0;
    for (const auto& partial : CHORD) {
      const double wave = partial.level * std::sin(2 * std::numbers::pi * partial.frequency * t);
      // The two shares add up to 1: a pan of -0.3 puts 0.65 of the wave on the left and 0.35 on
      // the right.
      left += wave * (1 - partial.pan) / 2;
      right += wave * (1 + partial.pan) / 2;
    }
    left *= envelope;
    right *= envelope;
    if (frame >= noise_start) {
      const double since = static_cast<double>(frame - noise_start) / sample_rate;
      const double burst = NOISE_LEVEL * std::exp(-since / NOISE_DECAY_SECONDS);
      left += burst * noise.next();
      right += burst * noise.next();
    }
    mix[frame * 2] = left;
    mix[frame * 2 + 1] = right;
  }
  double peak = 0;
  for (double sample : mix) peak = std::fmax(peak, std::fabs(sample));
  std::vector<float> samples(mix.size());
  // An empty or silent mix has a peak of 0; a scale of 0 avoids the division and leaves it silent.
  const double scale = peak > 0 ? DEMO_PEAK / peak : 0;
  for (size_t i = 0; i < mix.size(); ++i) samples[i] = static_cast<float>(mix[i] * scale);
  return samples;
}

}  // namespace quenbury::render
