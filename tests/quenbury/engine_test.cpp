#include "quenbury/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
  EXPECT_NEAR(l[63], 7.0f / 15.0f, 1e-6f);
  EXPECT_NEAR(r[63], 7.0f / 15.0f, 1e-6f);
  EXPECT_EQ(l[64], 0.5f);
  for (float v : third) ASSERT_EQ(v, 0.5f);
  engine.process({});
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
  for (std::uint32_t i : {param::BIT_DEPTH, param::SMOOTHING, param::GAMMA, param::MIX})
    used.set_param(i, quenbury::PARAMS[i].default_value);
  used.reset();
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

TEST(QuenburyEngine, TheAudioPathNeitherAllocatesNorLocks) {
  QuenburyEngine engine(SR);
  std::vector<float> l = test_signal(2048, 1);
  std::vector<float> r = test_signal(2048, 2);
  std::vector<float> third(2048, 0.0f);
  const std::span<float> stereo[] = {l, r, third};
  const std::span<float> mono[] = {l};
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
  EXPECT_TRUE(quillframe::test::counting_hooks_live());
  EXPECT_TRUE(counts.clean()) << quillframe::test::describe(counts);
}

}  // namespace
