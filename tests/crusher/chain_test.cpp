/*
 * Checks the crush chain against a plain sample-by-sample reference, bit for bit, and then its
 * parts by worked numbers. The comparison tests write one set of parameters to both chains through
 * the two apply overloads, reset them, and stream the same signal, the real chain through a driver
 * that supplies the ticks and cuts the blocks unevenly. Targets set before a reset are where a
 * chain starts; targets set after it are approached tick by tick. The remaining tests look at
 * ramps, prepared kernel values and detectors, and at how detectors recover from samples that are
 * not finite.
 */
#include "crusher/crush_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/float_mode.h"
#include "crusher/bits.h"
#include "crusher/chain_driver.h"
#include "crusher/reference_chain.h"

using crusher::Chain;
using crusher::Simd;
using crusher::StereoMode;
using testing_support::bits;
using testing_support::ChainDriver;
using testing_support::test_signal;

namespace {

constexpr float SR = 48000.0f;
constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// Compares representations, so 0.0 and -0.0 differ, while two NaNs count as equal whatever their
// payloads.
bool same(float a, float b) { return bits(a) == bits(b) || (std::isnan(a) && std::isnan(b)); }

// The chain's parameters in the engine's working units.
struct Params {
  // In decibels here, but apply hands the chains a linear factor: 20 dB becomes 10.
  float gain_db = 0.0f;
  // The kernel's exponent is 10 to the power of this: 0.5 gives about 3.1623 and -1 gives 0.1.
  float knob = 0.0f;
  // May be fractional: 4.5 lies halfway between the step counts of 4 and 5 bits.
  float bits = 4.0f;
  float smoothing = 0.0f;
  float mix = 1.0f;
  // Seconds in which a detector's envelope falls to a tenth.
  float decay = 0.115f;
};

struct Switches {
  StereoMode stereo = StereoMode::Linked;
  bool auto_gain = false;
  bool range = true;
  bool symmetric = false;
};

// Sets targets and switches without ticking or resetting, so the caller decides whether the chain
// jumps to them or slides.
void apply(const Params& p, const Switches& s, Chain& chain) {
  chain.set_gain(std::pow(10.0f, p.gain_db / 20.0f));
  chain.set_gamma(p.knob);
  chain.set_bit_depth(p.bits);
  chain.set_smoothing(p.smoothing);
  chain.set_mix(p.mix);
  chain.set_decay(p.decay);
  chain.set_stereo(s.stereo);
  chain.set_auto_gain(s.auto_gain);
  chain.set_range_detection(s.range);
  chain.set_symmetric(s.symmetric);
}

// Must carry over the same fields with the same arithmetic as the overload above; a gain rounded
// differently would already break the bit comparison.
void apply(const Params& p, const Switches& s, reference::Chain& chain) {
  chain.gain.target = std::pow(10.0f, p.gain_db / 20.0f);
  chain.gamma.target = p.knob;
  chain.bits.target = p.bits;
  chain.smoothing.target = p.smoothing;
  chain.mix.target = p.mix;
  chain.decay_target = p.decay;
  chain.stereo = static_cast<int>(s.stereo);
  chain.auto_gain = s.auto_gain;
  chain.range = s.range;
  chain.symmetric = s.symmetric;
}

// Sets that leave out decay keep the default 0.115. The reference test moves from each set to the
// next and from the last back to the first.
const Params PARAM_SETS[] = {
    {.gain_db = 6.0f, .knob = 0.5f, .bits = 4.5f, .smoothing = 0.3f, .mix = 0.8f},
    {.gain_db = 0.0f, .knob = -0.7f, .bits = 1.2f, .smoothing = 0.6f, .mix = 1.0f, .decay = 0.003f},
    {.gain_db = 20.0f, .knob = 1.0f, .bits = 16.0f, .smoothing = 0.0f, .mix = 0.35f, .decay = 1.0f},
    {.gain_db = 12.0f, .knob = 0.0f, .bits = 7.0f, .smoothing = 1.0f, .mix = 1.0f},
};

// Gives 3 stereo modes x 3 detections x 2 crush modes = 18 combinations. Detection 0 is no auto
// gain, 1 follows the peak and 2 the range. The order matters to a caller that takes the last one:
// linked, range detection, symmetric.
std::vector<Switches> all_switches() {
  std::vector<Switches> all;
  for (StereoMode stereo : {StereoMode::Mono, StereoMode::Separate, StereoMode::Linked})
    for (int detection = 0; detection < 3; ++detection)
      for (bool symmetric : {false, true})
        all.push_back({.stereo = stereo, .auto_gain = detection > 0, .range = detection == 2, .symmetric = symmetric});
  return all;
}

std::string describe(const Switches& s, std::size_t set) {
  return "stereo " + std::to_string(static_cast<int>(s.stereo)) + " auto " + std::to_string(s.auto_gain) + " range " +
         std::to_string(s.range) + " symmetric " + std::to_string(s.symmetric) + " params " + std::to_string(set);
}

// A signal with a few samples the detectors must survive and a denormal that DAZ reads as 0.
std::vector<float> hostile_signal(unsigned seed) {
  std::vector<float> x = test_signal(700, seed);
  x[100] = NAN_F;
  x[200] = INF;
  x[201] = -INF;
  x[250] = 1e-40f;
  // Finite, but so close to the largest float, about 3.4e38, that doubling it overflows.
  x[333] = 3e38f;
  return x;
}

// Stops at the first difference, since the chain's state carries an error into later samples and
// would bury the one that matters. The wanted vector must be at least as long as the other.
void expect_same(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (!same(got[i], want[i])) {
      ADD_FAILURE() << what << ": sample " << i << " is " << got[i] << ", the reference gives " << want[i];
      return;
    }
  }
}

TEST(CrushChain, MatchesTheReferenceBitForBit) {
  // Held for the whole test so that the reference and the chain run in the same float mode;
  // otherwise the 1e-40 sample could differ between them.
  const quillframe::DenormalsOff denormals_off;
  for (const Switches& s : all_switches())
    for (std::size_t set = 0; set < std::size(PARAM_SETS); ++set) {
      const Params& first = PARAM_SETS[set];
      const Params& second = PARAM_SETS[(set + 1) % std::size(PARAM_SETS)];
      for (bool stereo_input : {true, false}) {
        const std::vector<float> left_in = hostile_signal(3);
        const std::vector<float> right_in = test_signal(700, 7);

        reference::Chain ref(SR);
        apply(first, s, ref);
        // The reset follows the targets, so the run begins at the first set instead of sliding
        // towards it from the defaults.
        ref.reset();
        std::vector<float> want_l = left_in;
        std::vector<float> want_r = right_in;
        for (std::size_t i = 0; i < want_l.size(); ++i) {
          // Sample 300 is 12 samples into a period, as 9 * 32 = 288, so the change arrives between
          // ticks and the next tick comes before sample 320.
          if (i == 300) apply(second, s, ref);
          if (stereo_input) {
            ref.two(want_l[i], want_r[i]);
          } else {
            ref.one(want_l[i]);
          }
        }

        for (Simd simd : {Simd::Best, Simd::Portable}) {
          Chain chain(SR, simd);
          ChainDriver driver(chain);
          apply(first, s, chain);
          driver.reset();
          std::vector<float> l = left_in;
          std::vector<float> r = right_in;
          // An empty right span selects the driver's mono path. The conditionals below keep it
          // from being sliced, as it has no 300 samples to give.
          const std::span<float> right_all = stereo_input ? std::span<float>(r) : std::span<float>();
          // The sizes make runs start and end at varied phases: after 7 and 1, the block of 32 is
          // cut into 24 up to the period's end and 8 beyond it.
          driver.stream(std::span(l).first(300), right_all.empty() ? right_all : right_all.first(300), {7, 1, 32, 13, 50, 3});
          apply(second, s, chain);
          // The driver keeps its phase between the calls, so the first block of 64 is run as 20,
          // 32 and 12 samples.
          driver.stream(std::span(l).subspan(300), right_all.empty() ? right_all : right_all.subspan(300), {64, 5, 31, 2});
          const std::string what = describe(s, set) + (stereo_input ? " stereo" : " mono") +
                                   (simd == Simd::Best ? " best" : " portable");
          expect_same(l, want_l, what + " left");
          if (stereo_input) expect_same(r, want_r, what + " right");
        }
      }
    }
}

// Once every quantity has reached its target the ticks have nothing to do and are skipped; the
// chain still gives the reference's bits there, and again once a new target sets it moving.
TEST(CrushChain, SettledTicksAreSkippedWithTheReferenceBits) {
  const quillframe::DenormalsOff denormals_off;
  constexpr std::size_t SETTLE = 16000;  // samples: some 500 ticks, enough for every quantity
  const Switches s = all_switches().back();
  const std::vector<float> left_in = test_signal(2 * SETTLE, 11);
  const std::vector<float> right_in = test_signal(2 * SETTLE, 12);

  reference::Chain ref(SR);
  apply(PARAM_SETS[0], s, ref);
  ref.reset();
  // Applied after the reset, so the chain starts at set 0 and has to slide to set 2.
  apply(PARAM_SETS[2], s, ref);
  std::vector<float> want_l = left_in, want_r = right_in;
  for (std::size_t i = 0; i < want_l.size(); ++i) {
    if (i == SETTLE) apply(PARAM_SETS[1], s, ref);
    ref.two(want_l[i], want_r[i]);
  }

  for (Simd simd : {Simd::Best, Simd::Portable}) {
    Chain chain(SR, simd);
    ChainDriver driver(chain);
    apply(PARAM_SETS[0], s, chain);
    driver.reset();
    apply(PARAM_SETS[2], s, chain);
    std::vector<float> l = left_in, r = right_in;
    // Two ticks are too few to arrive, which shows that the settled state later on was reached and
    // not simply there from the start.
    driver.stream(std::span(l).first(64), std::span(r).first(64), {64});
    EXPECT_FALSE(chain.settled());
    driver.stream(std::span(l).subspan(64, SETTLE - 64), std::span(r).subspan(64, SETTLE - 64), {512, 7, 100});
    EXPECT_TRUE(chain.settled());
    apply(PARAM_SETS[1], s, chain);
    // New targets alone must end the settled state, before a tick has run; a chain that still
    // reported it would skip the ticks that take them up.
    EXPECT_FALSE(chain.settled());
    driver.stream(std::span(l).subspan(SETTLE), std::span(r).subspan(SETTLE), {512, 33});
    const std::string what = simd == Simd::Best ? "best" : "portable";
    expect_same(l, want_l, what + " left");
    expect_same(r, want_r, what + " right");
  }
}

TEST(CrushChain, ConstantsAndInitialStateAt48k) {
  const Chain chain(SR);
  const reference::Chain ref(SR);
  EXPECT_NEAR(chain.detector(0).attack, 0.959189f, 1e-6f);
  // The default decay of 0.115 s is 5520 samples at 48 kHz, and 0.1 to the power 1/5520 is about
  // 0.999583.
  EXPECT_NEAR(chain.detector(1).peak_decay, 0.999583f, 1e-6f);
  EXPECT_NEAR(chain.gain().coefficient, 0.064493f, 1e-6f);
  // The tolerances above pin the values themselves; these comparisons pin the exact rounding
  // shared with the reference.
  EXPECT_EQ(bits(chain.detector(0).attack), bits(ref.attack));
  EXPECT_EQ(bits(chain.detector(1).range_decay), bits(ref.det[1].range_decay));
  EXPECT_EQ(bits(chain.mix().coefficient), bits(ref.mix.c));

  EXPECT_EQ(chain.gain().current, 1.0f);
  EXPECT_EQ(chain.bit_depth().target, 4.0f);
  EXPECT_EQ(chain.mix().current, 1.0f);
  EXPECT_EQ(chain.decay_applied(), 0.115f);
  // Four bits give 2^4 - 1 = 15.
  EXPECT_EQ(chain.prepared().low_count, 15.0f);
  EXPECT_EQ(chain.prepared().hardness, 1.0f);
  EXPECT_EQ(chain.stereo(), StereoMode::Linked);
  EXPECT_FALSE(chain.auto_gain());
  EXPECT_TRUE(chain.range_detection());
  EXPECT_EQ(chain.gain_ramp().step, 0.0f);
}

TEST(CrushChain, DefaultsGiveOddMultiplesOfOneFifteenthAwayFromZero) {
  Chain chain(SR);
  ChainDriver driver(chain);
  driver.reset();
  const std::vector<float> input = test_signal(512, 2);
  std::vector<float> x = input;
  driver.stream(x, {}, {512});
  int checked = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // Inputs below 0.05 lie in the fade towards the unquantised value.
    if (std::fabs(input[i]) < 0.05f) continue;
    // Scaling by 15 turns the expected outputs into odd whole numbers: an input of 0.5 comes out
    // as 7/15 and gives 7. Zero is even, so silence in place of a step would fail too.
    const float levels = x[i] * 15.0f;
    const float level = std::round(levels);
    EXPECT_NEAR(levels, level, 1e-5f) << i;
    // fmod keeps the sign of its first argument, so without fabs a level of -3 would give -1.
    EXPECT_EQ(std::fmod(std::fabs(level), 2.0f), 1.0f) << i;
    ++checked;
  }
  // Makes sure that the skipping of quiet inputs leaves most of the 512 samples tested.
  EXPECT_GT(checked, 400);
}

TEST(CrushChain, MixZeroReturnsTheInputExactly) {
  const quillframe::DenormalsOff denormals_off;
  for (const Switches& s : all_switches()) {
    SCOPED_TRACE(describe(s, 0));
    Chain chain(SR);
    ChainDriver driver(chain);
    Params p = PARAM_SETS[0];
    // Set before the reset, so that the mix starts at zero; otherwise it would slide down from 1
    // and colour the first samples.
    p.mix = 0.0f;
    apply(p, s, chain);
    driver.reset();
    const std::vector<float> input_l = test_signal(300, 4);
    // Another seed than the left channel's, so an output that mixed or swapped the channels would
    // not match, even in mono mode.
    const std::vector<float> input_r = test_signal(300, 5);
    std::vector<float> l = input_l;
    std::vector<float> r = input_r;
    driver.stream(l, r, {300});
    for (std::size_t i = 0; i < l.size(); ++i) {
      ASSERT_EQ(bits(l[i]), bits(input_l[i])) << i;
      ASSERT_EQ(bits(r[i]), bits(input_r[i])) << i;
    }
  }
}

TEST(CrushChain, GainChangeRampsOverThePeriodThenApproachesTheTarget) {
  Chain chain(SR);
  chain.reset();
  chain.tick();
  // After a reset the first tick leaves nothing to slide.
  EXPECT_EQ(chain.gain_ramp().start, 1.0f);
  EXPECT_EQ(chain.gain_ramp().step, 0.0f);
  EXPECT_EQ(chain.mix_ramp().step, 0.0f);

  chain.set_gain(std::pow(10.0f, 20.0f / 20.0f));
  EXPECT_EQ(chain.gain().target, 10.0f);
  chain.tick();
  const float first = chain.gain().current;
  // The gain covers 0.064493 of the remaining distance per tick: from 1 towards 10 that is 9 *
  // 0.064493, so it reaches about 1.5804.
  EXPECT_NEAR(first, 1.0f + 9.0f * 0.064493f, 1e-5f);
  EXPECT_EQ(chain.gain_ramp().start, 1.0f);
  // The ramp arrives at the first smoothed value exactly at the period's last sample.
  EXPECT_EQ(chain.gain_ramp().start + chain.gain_ramp().step * 32.0f, first);

  float previous = first;
  for (int i = 0; i < 5; ++i) {
    chain.tick();
    // Each ramp begins where the last one ended, so the gain does not jump between periods.
    EXPECT_EQ(chain.gain_ramp().start, previous);
    // The distance left shrinks by the same factor, about 0.9355, at each tick: 9, then 8.42, then
    // 7.88.
    EXPECT_NEAR((10.0f - chain.gain().current) / (10.0f - previous), 1.0f - 0.064493f, 1e-4f);
    previous = chain.gain().current;
  }
  // The move per tick rounds to nothing a few ulp short of 10, above the 1e-6 snap distance,
  // so the gain settles there and the ramps come to rest.
  for (int i = 0; i < 400; ++i) chain.tick();
  EXPECT_NEAR(chain.gain().current, 10.0f, 1e-5f);
  EXPECT_EQ(chain.gain_ramp().step, 0.0f);
}

TEST(CrushChain, TickPreparesTheKernelFromTheSmoothedValues) {
  struct Case {
    float bits, knob;
    float low, high, fraction, exponent, exponent_tolerance;
  };
  const Case cases[] = {
      {4.5f, 1.0f, 15.0f, 31.0f, 0.5f, 10.0f, 0.0f},
      {16.0f, -1.0f, 65535.0f, 65535.0f, 0.0f, 0.1f, 1e-7f},
      {0.2f, 0.5f, 1.0f, 1.0f, 0.0f, 3.1623f, 1e-4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    Chain chain(SR);
    chain.set_bit_depth(c.bits);
    chain.set_gamma(c.knob);
    chain.set_smoothing(0.25f);
    chain.set_symmetric(true);
    chain.reset();
    EXPECT_FALSE(chain.prepared().symmetric) << "the crush mode waits for the tick";
    chain.tick();
    EXPECT_EQ(chain.prepared().low_count, c.low);
    EXPECT_EQ(chain.prepared().high_count, c.high);
    EXPECT_EQ(chain.prepared().fraction, c.fraction);
    EXPECT_NEAR(chain.prepared().exponent, c.exponent, c.exponent_tolerance);
    EXPECT_EQ(chain.prepared().inverse_exponent, 1.0f / chain.prepared().exponent);
    // Hardness is one less the smoothing, 1 - 0.25, which a float holds exactly.
    EXPECT_EQ(chain.prepared().hardness, 0.75f);
    EXPECT_TRUE(chain.prepared().symmetric);
  }
}

TEST(CrushChain, RangeDetectionOfAConstantSettlesAtTheFloorScale) {
  Chain chain(SR);
  chain.set_auto_gain(true);
  ChainDriver driver(chain);
  driver.reset();
  std::vector<float> x(48000, 0.3f);
  driver.stream(x, {}, {512});
  // The shrink per sample rounds to nothing once the envelope is a few 1e-5 wide.
  crusher::Detector d = chain.detector(0);
  EXPECT_NEAR(d.high, 0.3f, 1e-4f);
  EXPECT_NEAR(d.low, 0.3f, 1e-4f);
  // Works on the copy taken above, so the chain's own detector does not hear this extra sample.
  const crusher::Envelope e = d.follow_range(0.3f);
  EXPECT_NEAR(e.centre, 0.3f, 1e-4f);
  // The scale stops here although the envelope is almost closed; without a limit it would keep
  // growing as the width nears zero.
  EXPECT_EQ(e.scale, 200.0f);
}

TEST(CrushChain, DecayIsRecomputedAtTheNextTickOnlyWhenItChanged) {
  Chain chain(SR);
  chain.tick();
  const float initial = chain.detector(0).peak_decay;
  chain.set_decay(1.0f);
  // The setter moves only the target, and the detectors keep their old coefficient until the tick.
  EXPECT_EQ(chain.detector(0).peak_decay, initial);
  chain.tick();
  // One second is 48000 samples, so this factor applied once per sample leaves a tenth. It has to
  // be computed as the chain does, because it is compared exactly.
  const float one_second = std::pow(0.1f, 1.0f / 48000.0f);
  for (std::size_t i : {0u, 1u}) {
    EXPECT_EQ(chain.detector(i).peak_decay, one_second);
    EXPECT_EQ(chain.detector(i).range_decay, one_second);
  }
  EXPECT_EQ(chain.decay_applied(), 1.0f);

  // A reset forces one recomputation from the unchanged target.
  chain.reset();
  // NaN equals no number, so the next tick cannot take the target for the decay already applied.
  EXPECT_TRUE(std::isnan(chain.decay_applied()));
  chain.tick();
  EXPECT_EQ(chain.decay_applied(), 1.0f);
  EXPECT_EQ(chain.detector(0).peak_decay, one_second);
}

TEST(CrushChain, SeparateDetectorsThenLinkedContinuesFromTheLeftOne) {
  Chain chain(SR);
  chain.set_auto_gain(true);
  chain.set_range_detection(false);
  chain.set_stereo(StereoMode::Separate);
  ChainDriver driver(chain);
  driver.reset();
  std::vector<float> l(960, 0.8f);
  std::vector<float> r(960, 0.1f);
  // These are 30 whole periods of 32, so the change to linked mode below falls on a period
  // boundary.
  driver.stream(l, r, {960});
  EXPECT_NEAR(chain.detector(0).peak, 0.8f, 1e-3f);
  EXPECT_NEAR(chain.detector(1).peak, 0.1f, 1e-3f);

  // A copy of the left detector, advanced by hand below to predict what linked mode does with its
  // state.
  crusher::Detector expected = chain.detector(0);
  const float right_before = chain.detector(1).peak;
  chain.set_stereo(StereoMode::Linked);
  std::vector<float> l2(32, 0.2f);
  std::vector<float> r2(32, 0.4f);
  driver.stream(l2, r2, {32});
  // Linked mode hears the mean of the channels, (0.2 + 0.4) / 2 = 0.3, once per sample, and leaves
  // the right detector alone.
  for (int i = 0; i < 32; ++i) expected.follow_peak(0.3f);
  EXPECT_EQ(chain.detector(0).peak, expected.peak);
  EXPECT_EQ(chain.detector(1).peak, right_before);
}

TEST(CrushChain, ProcessesTheShorterOfTwoChannels) {
  Chain chain(SR);
  chain.reset();
  chain.tick();
  std::vector<float> l(64, 0.5f);
  std::vector<float> r(63, 0.5f);
  // Calls the chain directly because the driver slices both channels by the left one's length.
  chain.run_two(std::span(l).first(32), std::span(r).first(32), 0);
  chain.tick();
  chain.run_two(std::span(l).subspan(32), std::span(r).subspan(32), 0);
  EXPECT_NEAR(l[62], 7.0f / 15.0f, 1e-6f);
  EXPECT_NEAR(r[62], 7.0f / 15.0f, 1e-6f);
  // The second run has 32 left samples but 31 right ones, so the unpaired last sample keeps its
  // input value.
  EXPECT_EQ(l[63], 0.5f);
}

// One configuration of the auto-gain stage, streamed with and without a burst of samples that
// are not finite.
struct Burst {
  std::vector<float> l, r;
  Chain chain{SR};
};

// Both variants get the same signal and settings, so differences between the results come from the
// burst. The chain is returned with the output, so that its detectors can be inspected.
Burst run_with_burst(const Switches& s, bool burst) {
  Burst b;
  apply(Params{}, s, b.chain);
  ChainDriver driver(b.chain);
  driver.reset();
  b.l = test_signal(24000, 1);
  b.r = test_signal(24000, 2);
  if (burst) {
    const float bad[] = {NAN_F, INF, -INF, NAN_F, INF, INF};
    for (std::size_t i = 0; i < std::size(bad); ++i) {
      b.l[4800 + i] = bad[i];
      // The right burst is reversed and starts three samples later. Samples 4800 to 4802 are
      // broken on the left alone, 4803 to 4805 on both sides and 4806 to 4808 on the right alone.
      b.r[4803 + i] = bad[std::size(bad) - 1 - i];
    }
  }
  driver.stream(b.l, b.r, {512});
  return b;
}

TEST(CrushChain, SamplesThatAreNotFiniteDoNotStickTheDetectors) {
  const quillframe::DenormalsOff denormals_off;
  for (const Switches& s : all_switches()) {
    // Leaves six combinations: three stereo modes, each with peak and range detection.
    if (!s.auto_gain || s.symmetric) continue;
    SCOPED_TRACE(describe(s, 0));
    const Burst clean = run_with_burst(s, false);
    const Burst hit = run_with_burst(s, true);
    for (std::size_t i : {0u, 1u}) {
      const crusher::Detector& d = hit.chain.detector(i);
      const crusher::Detector& c = clean.chain.detector(i);
      ASSERT_TRUE(std::isfinite(d.peak) && std::isfinite(d.high) && std::isfinite(d.low));
      // The bound is relative to the peak, and the small constant keeps it from vanishing when the
      // peak is zero.
      EXPECT_NEAR(d.peak, c.peak, 1e-4f * c.peak + 1e-7f);
      EXPECT_NEAR(d.high, c.high, 1e-4f);
      EXPECT_NEAR(d.low, c.low, 1e-4f);
    }
    // Only the broken samples themselves come out broken.
    for (std::size_t i = 0; i < hit.l.size(); ++i) {
      const bool bad_left = i >= 4800 && i < 4806;
      const bool bad_right = i >= 4803 && i < 4809;
      if (!bad_left) {
        ASSERT_TRUE(std::isfinite(hit.l[i])) << i;
      }
      // At 4800 to 4802 the right sample is sound while its left partner is not, so a detector
      // that hears both must not pass the damage across.
      if (!bad_right) {
        ASSERT_TRUE(std::isfinite(hit.r[i])) << i;
      }
    }
  }
}

}  // namespace

// The branch-free moves for finite samples give the bits of the general ones, also where the
// envelope's midpoint overflows and the shrunk levels are not numbers.
TEST(Detector, FiniteMovesMatchTheGeneralOnes) {
  // The neighbouring values near the largest float make sums overflow, and the rest cover a
  // denormal, zeros of both signs and ordinary levels.
  const float samples[] = {0.3f, -0.7f, 3.4e38f, 3.4e38f, 3.3e38f, -3.4e38f, 1e-40f, -0.0f, 0.0f, 0.004f, 2.0f, -1e-3f};
  // A slow shrink, a fast one and, at 1, none.
  for (float decay : {0.999583f, 0.5f, 1.0f}) {
    crusher::Detector general{.attack = 0.9f, .peak_decay = decay, .range_decay = decay};
    crusher::Detector finite = general;
    // The pair moves get detectors of their own, since the state builds up over all rounds and
    // must not mix with that of the single moves.
    crusher::Detector general_pair = general;
    crusher::Detector finite_pair = general;
    for (int round = 0; round < 4; ++round)
      for (std::size_t i = 0; i < std::size(samples); ++i) {
        const float a = samples[i];
        // Seven shares no factor with the 12 samples, so b passes through all of them in a round,
        // and the round number shifts the pairing: sample 1 meets 7, then 8, 9 and 10.
        const float b = samples[(i * 7 + round) % std::size(samples)];
        general.hear_range(a);
        finite.hear_range_finite(a);
        ASSERT_TRUE(same(general.high, finite.high) && same(general.low, finite.low)) << "decay " << decay << " at " << i;
        general_pair.hear_range(a, b);
        finite_pair.hear_range_finite(a, b);
        ASSERT_TRUE(same(general_pair.high, finite_pair.high) && same(general_pair.low, finite_pair.low))
            << "pair, decay " << decay << " at " << i;
      }
  }
}
