// The LV2 build's sound against the CLAP build's, through our own lilv host: the same input,
// block sizes and values changed at the same block starts give the same bits; the audio thread
// allocates and locks nothing; bad ports and values are reported and go no further.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "clap_host/audio_block.h"
#include "clap_host/audio_counting.h"
#include "clap_host/event_lists.h"
#include "clap_host/plugin.h"
#include "clap_host/plugin_library.h"
#include "clap_host/test_host.h"
#include "lv2/lv2_host.h"

namespace quillframe::test {
namespace {

float signal(std::uint32_t channel, std::uint64_t frame) {
  const double t = static_cast<double>(frame) / 48000.0;
  return static_cast<float>((channel == 0 ? 0.0 : 0.1) +
                            (channel == 0 ? 0.7 : 0.45) * std::sin(2.0 * M_PI * (channel == 0 ? 441.0 : 293.0) * t));
}

struct Change {
  std::uint32_t index;
  float value;
};
struct Block {
  std::uint32_t frames;
  std::vector<Change> changes;  // at the block's start
};
using Output = std::array<std::vector<float>, 2>;

Output play_clap(const std::vector<Block>& blocks) {
  auto library = PluginLibrary::open(QUENBURY_CLAP_PATH);
  EXPECT_TRUE(library) << library.error();
  if (!library) return {};
  TestHost host;
  EntryScope entry(*library.value()->entry(), QUENBURY_CLAP_PATH);
  auto plugin = Plugin::create(*entry.factory(), host, LV2_PLUGIN_URI + 15);  // the CLAP id
  EXPECT_TRUE(plugin) << plugin.error();
  if (!plugin) return {};
  Plugin& instance = *plugin.value();
  EXPECT_TRUE(instance.activate(48000.0, 1, 8192));
  EXPECT_TRUE(instance.start_processing());
  Output output;
  std::uint64_t position = 0;
  for (const Block& plan : blocks) {
    AudioBlock block = AudioBlock::stereo(plan.frames);
    block.fill_inputs([&](std::uint32_t c, std::uint32_t f) { return signal(c, position + f); });
    InputEvents in;
    for (const Change& change : plan.changes) in.value(change.index + 1, change.value, 0);
    OutputEvents out;
    instance.process(block, in, out);
    for (std::uint32_t c = 0; c < 2; ++c) {
      const std::vector<float> samples = block.output(c);
      output[c].insert(output[c].end(), samples.begin(), samples.end());
    }
    position += plan.frames;
  }
  instance.stop_processing();
  instance.deactivate();
  return output;
}

struct Lv2Rig {
  Lv2World world;
  UridMap urids;
  RecordingLog log;
  Lv2Instance instance{world, urids, log};
};

// The input is written into `in`, or straight into `out` when the host runs in place.
Output play_lv2(Lv2Instance& instance, const std::vector<Block>& blocks, bool in_place = false) {
  if (in_place) {
    for (std::uint32_t c = 0; c < 2; ++c) lilv_instance_connect_port(instance.lilv(), c, instance.out[c].data());
  }
  Output output;
  std::uint64_t position = 0;
  for (const Block& plan : blocks) {
    for (std::uint32_t c = 0; c < 2; ++c)
      for (std::uint32_t f = 0; f < plan.frames; ++f)
        (in_place ? instance.out : instance.in)[c][f] = signal(c, position + f);
    for (const Change& change : plan.changes) instance.controls[change.index] = change.value;
    instance.run(plan.frames);
    for (std::uint32_t c = 0; c < 2; ++c)
      output[c].insert(output[c].end(), instance.out[c].begin(), instance.out[c].begin() + plan.frames);
    position += plan.frames;
  }
  return output;
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
  return true;
}

// Blocks of one size, with changes to every kind of parameter at a few block starts.
std::vector<Block> plan(std::uint32_t frames, std::uint32_t total) {
  const std::vector<std::vector<Change>> changes = {
      {{3, 6.5f}, {4, 40.0f}},             // bit depth, smoothing
      {{1, 1.0f}, {8, 20.0f}},             // auto gain on, a short decay
      {{2, -0.4f}, {5, 1.0f}, {6, 70.0f}},  // gamma, symmetric, mix
      {{7, 1.0f}, {9, 0.0f}, {0, 9.0f}},   // separate channels, peak detection, gain
      {{7, 0.0f}, {1, 0.0f}},               // mono, fixed gain
  };
  std::vector<Block> blocks;
  const std::uint32_t count = total / frames;
  for (std::uint32_t b = 0; b < count; ++b) {
    Block block{frames, {}};
    const std::uint32_t slot = b * static_cast<std::uint32_t>(changes.size() + 1) / count;
    if (b > 0 && slot != (b - 1) * static_cast<std::uint32_t>(changes.size() + 1) / count && slot > 0)
      block.changes = changes[slot - 1];
    blocks.push_back(block);
  }
  return blocks;
}

TEST(Lv2Audio, MatchesTheClapBuildBitForBitAcrossBlockSizes) {
  for (const std::uint32_t frames : {1u, 7u, 32u, 33u, 64u, 500u, 4096u}) {
    SCOPED_TRACE("blocks of " + std::to_string(frames));
    const std::vector<Block> blocks = plan(frames, frames == 1 ? 3000 : 24000);
    const Output clap = play_clap(blocks);
    Lv2Rig rig;
    ASSERT_TRUE(rig.instance.ok()) << rig.log.text();
    rig.instance.connect_all();
    rig.instance.activate();
    const Output lv2 = play_lv2(rig.instance, blocks);
    ASSERT_EQ(lv2[0].size(), clap[0].size());
    EXPECT_TRUE(same_bits(lv2[0], clap[0]));
    EXPECT_TRUE(same_bits(lv2[1], clap[1]));
    EXPECT_EQ(rig.log.text(), "");
  }
}

TEST(Lv2Audio, InPlaceBuffersGiveTheSameOutput) {
  const std::vector<Block> blocks = plan(256, 12800);
  Lv2Rig apart, together;
  for (Lv2Rig* rig : {&apart, &together}) {
    rig->instance.connect_all();
    rig->instance.activate();
  }
  const Output separate = play_lv2(apart.instance, blocks);
  const Output in_place = play_lv2(together.instance, blocks, true);
  EXPECT_TRUE(same_bits(separate[0], in_place[0]));
  EXPECT_TRUE(same_bits(separate[1], in_place[1]));
}

TEST(Lv2Audio, RunAllocatesAndLocksNothing) {
  ASSERT_TRUE(counting_hooks_live());
  Lv2Rig rig;
  rig.instance.connect_all();
  rig.instance.activate();
  rig.instance.run(512);  // the first block may settle whatever the host touches first
  // Every kind of change reaches the engine in some block: counted around the runs alone.
  AudioCounts total;
  for (const Block& block : plan(64, 6400)) {
    for (const Change& change : block.changes) rig.instance.controls[change.index] = change.value;
    const AudioCounts counts = count_during([&] { rig.instance.run(block.frames); });
    total.allocations += counts.allocations;
    total.frees += counts.frees;
    total.locks += counts.locks;
  }
  EXPECT_TRUE(total.clean()) << describe(total);
}

// Bad control values: NaN keeps the value before it, values past the range are held to it, and
// each kind is reported once, outside the audio thread.
TEST(Lv2BadInput, ControlValuesThatAreNotNumbersOrOutOfRangeAreHeldAndReported) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<Change> sent;
    std::vector<Change> meant;
    const char* logged;
  };
  const Case cases[] = {
      {"NaN after a value", {{3, nan}}, {{3, 4.0f}}, "not a finite number"},
      {"infinite gain", {{0, inf}}, {{0, 0.0f}}, "not a finite number"},
      {"bit depth past its maximum", {{3, 99.0f}}, {{3, 16.0f}}, "outside its range"},
      {"mix below its minimum", {{6, -5.0f}}, {{6, 0.0f}}, "outside its range"},
      {"stereo between steps", {{7, 1.4f}}, {{7, 1.0f}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lv2Rig sent, meant;
    for (Lv2Rig* rig : {&sent, &meant}) {
      rig->instance.connect_all();
      rig->instance.activate();
    }
    const Output heard = play_lv2(sent.instance, {{256, {}}, {256, c.sent}, {256, {}}});
    const Output wanted = play_lv2(meant.instance, {{256, {}}, {256, c.meant}, {256, {}}});
    EXPECT_TRUE(same_bits(heard[0], wanted[0]));
    EXPECT_TRUE(same_bits(heard[1], wanted[1]));
    for (float sample : heard[0]) ASSERT_TRUE(std::isfinite(sample));
    sent.instance.deactivate();
    if (c.logged) EXPECT_TRUE(sent.log.logged(c.logged)) << sent.log.text();
    else EXPECT_EQ(sent.log.text(), "");
  }
}

TEST(Lv2BadInput, UnconnectedPortsAreReportedAndTheRestRuns) {
  {
    Lv2Rig rig;  // nothing connected at all
    rig.instance.activate();
    rig.instance.run(128);
    rig.instance.deactivate();
    EXPECT_TRUE(rig.log.logged("an audio output port is not connected")) << rig.log.text();
    EXPECT_TRUE(rig.log.logged("a control port is not connected")) << rig.log.text();
  }
  {
    Lv2Rig rig;  // no inputs: the outputs are the crushed silence
    rig.instance.connect_all();
    lilv_instance_connect_port(rig.instance.lilv(), 0, nullptr);
    lilv_instance_connect_port(rig.instance.lilv(), 1, nullptr);
    rig.instance.out[0].assign(Lv2Instance::MAX_FRAMES, 0.5f);
    rig.instance.activate();
    rig.instance.run(128);
    for (std::uint32_t f = 0; f < 128; ++f) ASSERT_TRUE(std::isfinite(rig.instance.out[0][f]));
    EXPECT_NE(rig.instance.out[0][0], 0.5f);
  }
}

TEST(Lv2BadInput, AHostWithoutUridMapGetsNoInstanceAndAReason) {
  Lv2World world;
  UridMap urids;
  RecordingLog log;
  Lv2Instance instance(world, urids, log, 48000.0, HostFeatures{.map = false, .log = true});
  EXPECT_FALSE(instance.ok());
  Lv2Instance zero_rate(world, urids, log, 0.0);
  EXPECT_FALSE(zero_rate.ok());
  EXPECT_TRUE(log.logged("the sample rate must be a finite number above zero")) << log.text();
}

}  // namespace
}  // namespace quillframe::test
