/*
 * Checks the audio engine against a plain chain that works one sample at a time, mostly by
 * comparing the bits of the two outputs. A test sets parameters by index, resets so that the
 * smoothed values start at their targets, and then processes spans in place; smoothed parameters
 * set after the reset ramp instead. The ramps advance on a tick every 32 samples, counted by the
 * engine's phase and not by its blocks, so the same audio must come out however it is split. Other
 * tests cover the conversion of values, odd input and allocation on the audio path.
 */
#include "quenbury/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/float_mode.h"
#include "clap_host/audio_counting.h"
#include "crusher/bits.h"
#include "crusher/chain_driver.h"
#include "crusher/reference_chain.h"
#include "quenbury/params.h"

namespace {

using crusher::StereoMode;
using quenbury::QuenburyEngine;
using testing_support::bits;
using testing_support::test_signal;
namespace param = quenbury::param;

constexpr float SR = 48000.0f;
constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();

// The processor's activation: every parameter at its default, then a reset.
QuenburyEngine activated(const std::vector<std::pair<std::uint32_t, float>>& values = {}) {
  QuenburyEngine engine(SR);
  // The defaults go in first so that the given values replace them. The reset comes last: a
  // smoothed value set after it would be a target to ramp to, which is what move_targets relies
  // on.
  for (std::uint32_t i = 0; i < quenbury::PARAMS.size(); ++i) engine.set_param(i, quenbury::PARAMS[i].default_value);
  for (const auto& [index, value] : values) engine.set_param(index, value);
  engine.reset();
  return engine;
}

void process(QuenburyEngine& engine, std::vector<float>& l, std::vector<float>& r, std::size_t from, std::size_t count) {
  const std::span<float> channels[] = {std::span(l).subspan(from, count), std::span(r).subspan(from, count)};
  engine.process(channels);
}

TEST(QuenburyEngine, SetParamConvertsToTheChainsQuantities) {
  QuenburyEngine engine(SR);
  const crusher::Chain& chain = engine.chain();
  struct Case {
    std::uint32_t index;
    float value;
    float (*read)(const crusher::Chain&);
    float expected;
  };
  // The expected values repeat the conversion in float because they are compared by bits: 30 % is
  // written 30.0f * 0.01f, which need not round to 0.3f. For decibels, 20 gives 10^(20/20) = 10,
  // and 1e6 is first held to 20 and gives the same. Decay goes from milliseconds to seconds, so -3
  // becomes the minimum 1 and then 0.001.
  const Case cases[] = {
      {param::GAIN, 0.0f, [](const crusher::Chain& c) { return c.gain().target; }, 1.0f},
      {param::GAIN, 20.0f, [](const crusher::Chain& c) { return c.gain().target; }, 10.0f},
      {param::GAIN, 6.0f, [](const crusher::Chain& c) { return c.gain().target; }, std::pow(10.0f, 6.0f / 20.0f)},
      {param::GAMMA, -0.25f, [](const crusher::Chain& c) { return c.gamma().target; }, -0.25f},
      {param::BIT_DEPTH, 4.7f, [](const crusher::Chain& c) { return c.bit_depth().target; }, 4.7f},
      {param::SMOOTHING, 30.0f, [](const crusher::Chain& c) { return c.smoothing().target; }, 30.0f * 0.01f},
      {param::MIX, 100.0f, [](const crusher::Chain& c) { return c.mix().target; }, 1.0f},
      {param::DECAY, 115.0f, [](const crusher::Chain& c) { return c.decay_target(); }, 0.115f},
      // Values outside the range are held to it; not a number gives the minimum.
      {param::GAIN, 1e6f, [](const crusher::Chain& c) { return c.gain().target; }, 10.0f},
      {param::GAIN, NAN_F, [](const crusher::Chain& c) { return c.gain().target; }, 1.0f},
      {param::DECAY, -3.0f, [](const crusher::Chain& c) { return c.decay_target(); }, 0.001f},
      {param::BIT_DEPTH, INFINITY, [](const crusher::Chain& c) { return c.bit_depth().target; }, 16.0f},
  };
  for (const Case& c : cases) {
    engine.set_param(c.index, c.value);
    EXPECT_EQ(bits(c.read(chain)), bits(c.expected)) << "index " << c.index << " value " << c.value;
  }
}

TEST(QuenburyEngine, SwitchesAndStereoSteps) {
  QuenburyEngine engine(SR);
  const crusher::Chain& chain = engine.chain();
  for (auto [value, on] : {std::pair{0.4999f, false}, {0.5f, true}, {NAN_F, false}, {1.0f, true}}) {
    engine.set_param(param::AUTO_GAIN, value);
    engine.set_param(param::CRUSH_MODE, value);
    engine.set_param(param::DETECT, value);
    EXPECT_EQ(chain.auto_gain(), on) << value;
    EXPECT_EQ(chain.symmetric(), on) << value;
    EXPECT_EQ(chain.range_detection(), on) << value;
  }
  // Values round to the nearest step, so 0.5 is Separate and 1.5 is Linked. Unlike the ranges in
  // the test above, a negative step is not held to 0: -1 gives Linked, as 7 does, while -0.4
  // rounds to 0 and gives Mono.
  const std::pair<float, StereoMode> steps[] = {
      {0.4f, StereoMode::Mono},   {0.5f, StereoMode::Separate}, {1.49f, StereoMode::Separate},
      {1.5f, StereoMode::Linked}, {2.0f, StereoMode::Linked},   {-1.0f, StereoMode::Linked},
      {NAN_F, StereoMode::Mono},  {7.0f, StereoMode::Linked},   {-0.4f, StereoMode::Mono},
  };
  for (auto [value, mode] : steps) {
    engine.set_param(param::STEREO, value);
    EXPECT_EQ(chain.stereo(), mode) << value;
  }
}

TEST(QuenburyEngine, UnknownIndicesChangeNothing) {
  QuenburyEngine engine(SR);
  engine.set_param(10, 3.0f);
  engine.set_param(0xFFFFFFFF, 3.0f);
  const QuenburyEngine fresh(SR);
  EXPECT_EQ(engine.chain().gain().target, fresh.chain().gain().target);
  EXPECT_EQ(engine.chain().bit_depth().target, fresh.chain().bit_depth().target);
  EXPECT_EQ(engine.chain().stereo(), fresh.chain().stereo());
}

TEST(QuenburyEngine, ProcessesTheShortestLengthOfTheFirstTwoChannels) {
  QuenburyEngine engine = activated();
  std::vector<float> l(65, 0.5f);
  std::vector<float> r(64, 0.5f);
  std::vector<float> third(64, 0.5f);
  const std::span<float> channels[] = {l, r, third};
  engine.process(channels);
  // Four bits give levels at 2i/15 - 1. For 0.5 the nearest is i = 11, so 22/15 - 1 = 7/15; the
  // next, 9/15, is further away. The left channel has one sample more than the right, and that one
  // must stay as it was.
  EXPECT_NEAR(l[63], 7.0f / 15.0f, 1e-6f);
  EXPECT_NEAR(r[63], 7.0f / 15.0f, 1e-6f);
  EXPECT_EQ(l[64], 0.5f);
  for (float v : third) ASSERT_EQ(v, 0.5f);
  engine.process({});
  // 64 samples are two whole periods. Phase 32 means that a period has ended and the next sample
  // starts with a tick; the call without channels must not move it.
  EXPECT_EQ(engine.phase(), 32u);
}

// Settings under which every tick shows in the output: targets on the move and auto gain.
const std::vector<std::pair<std::uint32_t, float>> MOVING = {
    {param::BIT_DEPTH, 5.5f}, {param::SMOOTHING, 20.0f}, {param::AUTO_GAIN, 1.0f}, {param::STEREO, 1.0f}};

void move_targets(QuenburyEngine& engine) {
  engine.set_param(param::GAIN, 20.0f);
  engine.set_param(param::GAMMA, 0.6f);
  engine.set_param(param::BIT_DEPTH, 2.3f);
  engine.set_param(param::MIX, 60.0f);
  engine.set_param(param::AUTO_GAIN, 0.0f);
}

TEST(QuenburyEngine, BlockSizesDoNotChangeTheBits) {
  const quillframe::DenormalsOff denormals_off;
  const std::vector<float> input_l = test_signal(64, 8);
  const std::vector<float> input_r = test_signal(64, 9);

  auto run = [&](std::initializer_list<std::size_t> blocks) {
    QuenburyEngine engine = activated(MOVING);
    move_targets(engine);
    std::vector<float> l = input_l;
    std::vector<float> r = input_r;
    std::size_t f = 0;
    for (std::size_t block : blocks) {
      process(engine, l, r, f, block);
      f += block;
    }
    EXPECT_EQ(f, 64u);
    EXPECT_EQ(engine.phase(), 32u);
    return std::pair{l, r};
  };

  const auto whole = run({64});
  // The splits put the tick at sample 32 in different places: inside the second block, exactly
  // between two blocks (1 + 1 + 1 + 29 = 32), and inside the two-sample block that covers samples
  // 31 and 32.
  for (const auto& split : {run({10, 54}), run({1, 1, 1, 29, 32}), run({31, 2, 31})}) {
    for (std::size_t i = 0; i < 64; ++i) {
      ASSERT_EQ(bits(split.first[i]), bits(whole.first[i])) << i;
      ASSERT_EQ(bits(split.second[i]), bits(whole.second[i])) << i;
    }
  }

  // 64 one-sample blocks, and the plain per-sample reference, whose tick comes before samples
  // 0 and 32.
  QuenburyEngine engine = activated(MOVING);
  move_targets(engine);
  reference::Chain ref(SR);
  ref.bits.target = 5.5f;
  ref.smoothing.target = 0.2f;
  ref.auto_gain = true;
  ref.stereo = reference::SEPARATE;
  // The reset divides two groups of settings: those above are MOVING in the reference's units and
  // become its starting values, those below are move_targets, with the smoothed ones approached
  // tick by tick. Setting them all before the reset would remove the ramps.
  ref.reset();
  ref.gain.target = 10.0f;
  ref.gamma.target = 0.6f;
  ref.bits.target = 2.3f;
  ref.mix.target = 0.6f;
  ref.auto_gain = false;
  std::vector<float> l = input_l;
  std::vector<float> r = input_r;
  std::vector<float> want_l = input_l;
  std::vector<float> want_r = input_r;
  for (std::size_t i = 0; i < 64; ++i) {
    process(engine, l, r, i, 1);
    ref.two(want_l[i], want_r[i]);
  }
  for (std::size_t i = 0; i < 64; ++i) {
    ASSERT_EQ(bits(l[i]), bits(whole.first[i])) << i;
    ASSERT_EQ(bits(l[i]), bits(want_l[i])) << i;
    ASSERT_EQ(bits(r[i]), bits(want_r[i])) << i;
  }
  // Exactly two ticks: the smoothed gain has taken two steps.
  EXPECT_EQ(engine.chain().gain().current, ref.gain.current);
  // Starts at 1, which is 0 dB, and heads for 10, which is 20 dB. Each step is stored in current
  // by hand, once for the tick before sample 0 and once for the one before sample 32; a tick per
  // block would give another value.
  reference::Smoother gain{1.0f, 10.0f, ref.gain.c};
  gain.current = gain.step();
  gain.current = gain.step();
  EXPECT_EQ(engine.chain().gain().current, gain.current);
}

TEST(QuenburyEngine, MonoPathMatchesTheReference) {
  const quillframe::DenormalsOff denormals_off;
  QuenburyEngine engine = activated({{param::GAMMA, -0.4f}, {param::AUTO_GAIN, 1.0f}, {param::DETECT, 0.0f}});
  reference::Chain ref(SR);
  ref.gamma.target = -0.4f;
  ref.auto_gain = true;
  ref.range = false;
  ref.reset();
  std::vector<float> x = test_signal(1000, 3);
  std::vector<float> want = x;
  ref.stream(want);
  std::size_t f = 0;
  for (std::size_t block : {100u, 3u, 397u, 500u}) {
    const std::span<float> channels[] = {std::span(x).subspan(f, block)};
    engine.process(channels);
    f += block;
  }
  for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(bits(x[i]), bits(want[i])) << i;
}

TEST(QuenburyEngine, ResetStartsAfreshFromTheCurrentTargets) {
  const quillframe::DenormalsOff denormals_off;
  const std::vector<std::pair<std::uint32_t, float>> final_values = {
      {param::GAIN, 9.0f}, {param::AUTO_GAIN, 1.0f}, {param::DECAY, 40.0f}, {param::STEREO, 2.0f}};

  QuenburyEngine used = activated(MOVING);
  std::vector<float> l = test_signal(777, 1);
  std::vector<float> r = test_signal(777, 2);
  process(used, l, r, 0, 500);
  move_targets(used);
  process(used, l, r, 500, 277);
  for (const auto& [index, value] : final_values) used.set_param(index, value);
  // MOVING and move_targets changed these four and final_values does not set them. Left alone they
  // would differ from the fresh engine's defaults, and the comparison would fail for a reason
  // other than the reset.
  for (std::uint32_t i : {param::BIT_DEPTH, param::SMOOTHING, param::GAMMA, param::MIX})
    used.set_param(i, quenbury::PARAMS[i].default_value);
  used.reset();
  // 777 samples are 24 periods and 9 more, so the engine was partway through a period, and the
  // reset has to bring the phase back to the point where a tick is due.
  EXPECT_EQ(used.phase(), 32u);

  QuenburyEngine fresh = activated(final_values);
  std::vector<float> a_l = test_signal(300, 5);
  std::vector<float> a_r = test_signal(300, 6);
  std::vector<float> b_l = a_l;
  std::vector<float> b_r = a_r;
  process(used, a_l, a_r, 0, 300);
  process(fresh, b_l, b_r, 0, 300);
  for (std::size_t i = 0; i < 300; ++i) {
    ASSERT_EQ(bits(a_l[i]), bits(b_l[i])) << i;
    ASSERT_EQ(bits(a_r[i]), bits(b_r[i])) << i;
  }
}

// The engine's parameter values in the reference chain's working units.
void mirror(reference::Chain& ref, std::uint32_t index, float value) {
  // Nothing is held to a range here, so the values passed in must already lie within it. The
  // factors are float constants because the results have to match the engine's bits.
  switch (index) {
    case param::GAIN: ref.gain.target = std::pow(10.0f, value / 20.0f); break;
    case param::AUTO_GAIN: ref.auto_gain = value >= 0.5f; break;
    case param::GAMMA: ref.gamma.target = value; break;
    case param::BIT_DEPTH: ref.bits.target = value; break;
    case param::SMOOTHING: ref.smoothing.target = value * 0.01f; break;
    case param::CRUSH_MODE: ref.symmetric = value >= 0.5f; break;
    case param::MIX: ref.mix.target = value * 0.01f; break;
    case param::STEREO: ref.stereo = value < 0.5f ? reference::MONO : value < 1.5f ? reference::SEPARATE : reference::LINKED; break;
    case param::DECAY: ref.decay_target = value * 0.001f; break;
    case param::DETECT: ref.range = value >= 0.5f; break;
    default: FAIL() << "no parameter " << index;
  }
}

// Something that happens between two samples: a parameter change, or a reset.
struct Event {
  // An event applies before the sample at this offset. EVENTS must be in rising order, because
  // both runs walk it once. With periods of 32, 12017 lies inside one, 24031 is the last sample of
  // one and 36000 starts one; after the reset at 48005 the periods count from there.
  std::size_t at;
  std::uint32_t index;
  float value;
  bool reset = false;
};

// Long stretches in which every ramp settles, each ended by changes at awkward offsets: inside
// a period, on its last sample, on a boundary, a reset, a target set to the value it has, the
// crush mode (which waits for a tick) and switches that act at once.
const Event EVENTS[] = {
    {12017, param::GAIN, 20.0f},
    {24031, param::BIT_DEPTH, 2.3f},
    {24031, param::MIX, 60.0f},
    {36000, param::GAMMA, -0.4f},
    {36000, param::SMOOTHING, 10.0f},
    {48005, 0, 0.0f, true},
    {60001, param::MIX, 60.0f},
    {61002, param::CRUSH_MODE, 1.0f},
    {62047, param::DECAY, 40.0f},
    {66013, param::AUTO_GAIN, 1.0f},
    {70000, param::BIT_DEPTH, 7.0f},
};
constexpr std::size_t LONG = 80000;

const std::vector<std::pair<std::uint32_t, float>> SETTINGS[] = {
    {},
    {{param::GAMMA, 0.5f}, {param::BIT_DEPTH, 4.5f}, {param::SMOOTHING, 30.0f}, {param::CRUSH_MODE, 1.0f}},
    {{param::AUTO_GAIN, 1.0f}, {param::DETECT, 1.0f}, {param::STEREO, 2.0f}},
    {{param::AUTO_GAIN, 1.0f}, {param::DETECT, 0.0f}, {param::STEREO, 1.0f}, {param::MIX, 70.0f}},
    {{param::AUTO_GAIN, 1.0f}, {param::STEREO, 0.0f}},
    {{param::STEREO, 0.0f}, {param::GAIN, 12.0f}, {param::GAMMA, -1.0f}},
};

// The reference's output for one setting: the plain chain, sample by sample.
std::pair<std::vector<float>, std::vector<float>> reference_run(const std::vector<std::pair<std::uint32_t, float>>& values,
                                                                bool stereo, std::vector<float> l, std::vector<float> r) {
  reference::Chain ref(SR);
  for (std::uint32_t i = 0; i < quenbury::PARAMS.size(); ++i) mirror(ref, i, quenbury::PARAMS[i].default_value);
  for (const auto& [index, value] : values) mirror(ref, index, value);
  ref.reset();
  const Event* next = std::begin(EVENTS);
  for (std::size_t i = 0; i < l.size(); ++i) {
    // A loop and not a single test, because two events can share an offset, as at 24031 and 36000.
    for (; next != std::end(EVENTS) && next->at == i; ++next) {
      if (next->reset) {
        ref.reset();
      } else {
        mirror(ref, next->index, next->value);
      }
    }
    if (stereo) {
      ref.two(l[i], r[i]);
    } else {
      ref.one(l[i]);
    }
  }
  return {l, r};
}

TEST(QuenburyEngine, SettledRunsGiveTheReferenceBitsAcrossChangesAndResets) {
  const quillframe::DenormalsOff denormals_off;
  std::vector<float> input_l = test_signal(LONG, 11);
  const std::vector<float> input_r = test_signal(LONG, 12);
  // One NaN and one infinity, between the changes at 24031 and 36000, so the engine must take them
  // in and carry on after them just as the reference does.
  input_l[30001] = NAN_F;
  input_l[30002] = INFINITY;
  constexpr std::size_t BLOCKS[] = {500, 1, 7, 2048, 32, 64, 3, 31, 33, 1024};
  for (std::size_t setting = 0; setting < std::size(SETTINGS); ++setting)
    for (bool stereo : {true, false}) {
      const auto [want_l, want_r] = reference_run(SETTINGS[setting], stereo, input_l, input_r);
      for (crusher::Simd simd : {crusher::Simd::Portable, crusher::Simd::Avx2}) {
        // A null result means there are no such kernels to run here, so the pass is skipped and
        // not failed.
        if (crusher::kernels_for(simd) == nullptr) continue;
        const std::string what = "setting " + std::to_string(setting) + (stereo ? " stereo" : " mono") +
                                 (simd == crusher::Simd::Avx2 ? " avx2" : " portable");
        QuenburyEngine engine(SR, simd);
        for (std::uint32_t i = 0; i < quenbury::PARAMS.size(); ++i)
          engine.set_param(i, quenbury::PARAMS[i].default_value);
        for (const auto& [index, value] : SETTINGS[setting]) engine.set_param(index, value);
        engine.reset();
        std::vector<float> l = input_l;
        std::vector<float> r = input_r;
        const Event* next = std::begin(EVENTS);
        // Whether the chain settled between one change and the next, so that the settled
        // runs are what is compared.
        std::vector<bool> settled;
        bool settled_seen = false;
        std::size_t block = 0;
        for (std::size_t f = 0; f < LONG;) {
          if (next != std::end(EVENTS) && next->at == f) {
            settled.push_back(settled_seen);
            settled_seen = false;
            // The offset is copied because next moves on inside the loop. All events at one offset
            // count as one change, with one entry in settled.
            for (const std::size_t at = next->at; next != std::end(EVENTS) && next->at == at; ++next) {
              if (next->reset) {
                engine.reset();
              } else {
                engine.set_param(next->index, next->value);
              }
            }
          }
          const std::size_t until = next != std::end(EVENTS) ? next->at : LONG;
          // A block is cut short where it would run past the next event, so each change lands on
          // its exact sample. Three rounds of sizes reach 11229, then 500, 1 and 7 reach 11737,
          // and the 2048 block is cut to 280 to stop at 12017.
          const std::size_t n = std::min(BLOCKS[block++ % std::size(BLOCKS)], until - f);
          if (stereo) {
            process(engine, l, r, f, n);
          } else {
            const std::span<float> channels[] = {std::span(l).subspan(f, n)};
            engine.process(channels);
          }
          settled_seen = settled_seen || engine.chain().settled();
          f += n;
        }
        for (std::size_t i = 0; i < LONG; ++i) {
          // Any NaN matches any other, because the sign and payload of a NaN may differ between
          // two ways of computing the same thing.
          ASSERT_TRUE(bits(l[i]) == bits(want_l[i]) || (std::isnan(l[i]) && std::isnan(want_l[i])))
              << what << " left at " << i << ": " << l[i] << ", the reference gives " << want_l[i];
          if (stereo) {
            ASSERT_TRUE(bits(r[i]) == bits(want_r[i]) || (std::isnan(r[i]) && std::isnan(want_r[i])))
                << what << " right at " << i;
          }
        }
        // Without this the test could pass while the ramps were still moving, and the settled runs
        // would not have been compared. The stretch after the last change has no entry and is not
        // checked.
        for (std::size_t stretch = 0; stretch < settled.size(); ++stretch)
          EXPECT_TRUE(settled[stretch]) << what << ": not settled before change " << stretch;
      }
    }
}

TEST(QuenburyEngine, TheAudioPathNeitherAllocatesNorLocks) {
  QuenburyEngine engine(SR);
  std::vector<float> l = test_signal(2048, 1);
  std::vector<float> r = test_signal(2048, 2);
  std::vector<float> third(2048, 0.0f);
  const std::span<float> stereo[] = {l, r, third};
  const std::span<float> mono[] = {l};
  // The vectors are made before counting starts because they allocate. set_param and reset are
  // inside it, so they are held to the same rule as process.
  const quillframe::test::AudioCounts counts = quillframe::test::count_during([&] {
    for (std::uint32_t i = 0; i < 10; ++i) engine.set_param(i, quenbury::PARAMS[i].default_value);
    engine.reset();
    for (float stereo_mode : {0.0f, 1.0f, 2.0f})
      for (float auto_gain : {0.0f, 1.0f})
        for (float detect : {0.0f, 1.0f}) {
          engine.set_param(param::STEREO, stereo_mode);
          engine.set_param(param::AUTO_GAIN, auto_gain);
          engine.set_param(param::DETECT, detect);
          engine.set_param(param::GAMMA, 0.5f);
          engine.process(stereo);
          engine.process(std::span(stereo).first(2));
          engine.process(mono);
        }
  });
  // If the hooks were not in place the counts would stay at zero, and the next check would pass
  // without testing anything.
  EXPECT_TRUE(quillframe::test::counting_hooks_live());
  EXPECT_TRUE(counts.clean()) << quillframe::test::describe(counts);
}

}  // namespace
