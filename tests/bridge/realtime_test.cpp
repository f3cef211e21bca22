// The engine end's paths run on the audio thread and must never allocate, free or lock,
// refusals and resynchronisations included.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "bridge/bridge.h"
#include "bridge/recording_engine.h"
#include "clap_host/audio_counting.h"

namespace quillframe {
namespace {

using test::AudioCounts;

// Keeps the compiler from eliding an allocation whose result is unused.
void* volatile sink = nullptr;

// Counters that missed allocations would let the next test pass for nothing, so one known
// allocation and one known free are counted first.
TEST(Realtime, TheCountersSeeThisProgramsAllocations) {
  EXPECT_TRUE(test::counting_hooks_live());
  const AudioCounts counts = test::count_during([] {
    sink = ::operator new(16);
    ::operator delete(sink);
  });
  EXPECT_EQ(counts.allocations, 1u);
  EXPECT_EQ(counts.frees, 1u);
}

TEST(Realtime, TheEngineEndNeverAllocates) {
  const std::vector<float> defaults(10, 0.0f);
  Bridge bridge = bridge_with_frame(defaults, 1024, 0);
  testing::RecordingEngine engine;
  // Gives write_block some meter pairs to merge, so that path is counted too.
  engine.reported_pairs = 4;
  engine.pair_a = 0.5f;
  std::array<float, 512> left{}, right{};
  left.fill(0.25f);
  std::array<std::span<float>, 2> channels = {std::span(left), std::span(right)};

  // Overfills the ring and queues a load outside the counted part, so that take_load has both a
  // load to pass on and older messages to drop.
  for (std::uint32_t k = 0; k < 1100; ++k) bridge.ui.send(Message::set_value(k % 10, float(k)));
  bridge.ui.load(defaults);
  std::size_t delivered = 0;
  auto count = [&](const Message&) { ++delivered; };

  bool loaded = false;
  bool overflowed = false;
  float seed = 0.0f;
  const AudioCounts counts = test::count_during([&] {
    loaded = bridge.engine.take_load(&engine);
    // 1100 messages overflow the 1024 slots again, which makes the next drain a resynchronising
    // one.
    for (std::uint32_t k = 0; k < 1100; ++k) bridge.ui.send(Message::set_value(k % 10, float(k)));
    overflowed = bridge.engine.drain(count);
    bridge.ui.send(Message::gesture_begin(2));
    bridge.engine.drain(count);
    bridge.engine.publish_host(4, 0.5f);
    seed = bridge.engine.seed(4);
    bridge.engine.telemetry().write_block(&engine, channels);
    bridge.engine.telemetry().write_block(&engine, {});
  });

  EXPECT_TRUE(counts.clean()) << test::describe(counts);
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(overflowed);
  // Ten resent values from the overflowing drain, then the one gesture begin.
  EXPECT_EQ(delivered, 11u);
  EXPECT_EQ(seed, 0.5f);
  // The later block without channels leaves the channel count and the peaks of the first as they
  // were.
  EXPECT_EQ(bridge.ui.telemetry()->take_peaks(), (Peaks{2, 0.25f, 0.0f}));
}

}  // namespace
}  // namespace quillframe
