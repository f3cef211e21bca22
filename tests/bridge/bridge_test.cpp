/*
 * Exercises both ends of a Bridge on one thread. The editor end, bridge.ui, sends messages and
 * loads; the engine end, bridge.engine, drains them in order, and host values travel back through
 * publish_host and poll_host. Tests mostly compare what a drain delivers with what seed() answers,
 * since a seed must already count messages and loads that are still waiting. When the ring
 * overflows or a load arrives, the queued messages are given up and the engine gets whole values
 * instead.
 */
#include "bridge/bridge.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <utility>
#include <vector>

#include "bridge/recording_engine.h"

namespace quillframe {
namespace {

using testing::ParamCall;
using testing::RecordingEngine;

constexpr std::size_t CAPACITY = 1024;

// ramp(10, 100.0f) gives 100 to 109. Whole numbers this small are exact floats, so the tests can
// compare them with EXPECT_EQ.
std::vector<float> ramp(std::size_t count, float start) {
  std::vector<float> values(count);
  std::iota(values.begin(), values.end(), start);
  return values;
}

// defaults must stay declared before bridge: members are initialised in declaration order, and the
// bridge is built from it.
struct BridgeTest : ::testing::Test {
  std::vector<float> defaults = ramp(10, 100.0f);  // parameter i starts at 100 + i
  Bridge bridge = bridge_with_frame(defaults, CAPACITY, 0);

  // Empties the queue into a vector. The engine end's return value, true when messages were lost,
  // goes to overflowed if the caller passes one.
  std::vector<Message> drain(bool* overflowed = nullptr) {
    std::vector<Message> seen;
    const bool lost = bridge.engine.drain([&](const Message& m) { seen.push_back(m); });
    if (overflowed) *overflowed = lost;
    return seen;
  }
};

TEST_F(BridgeTest, BothEndsStartFromTheInitialValues) {
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(bridge.engine.seed(i), 100.0f + i);
  // Starts as true, so the check below passes only if the drain reports that nothing was lost.
  bool overflowed = true;
  EXPECT_TRUE(drain(&overflowed).empty());
  EXPECT_FALSE(overflowed);
  EXPECT_FALSE(bridge.engine.take_load(nullptr));
  // The initial values are not host changes, so the first poll must stay silent.
  int reported = 0;
  bridge.ui.poll_host([&](std::uint32_t, float) { ++reported; });
  EXPECT_EQ(reported, 0);
  EXPECT_NE(bridge.ui.telemetry(), nullptr);
}

TEST_F(BridgeTest, AGestureArrivesInOrderAndTheEngineEndKeepsTheLastValue) {
  const std::vector<Message> posted = {
      Message::gesture_begin(3), Message::set_value(3, 0.25f), Message::set_value(3, 0.5f),
      Message::set_value(3, 0.75f), Message::gesture_end(3),
  };
  for (const Message& m : posted) bridge.ui.send(m);
  bool overflowed = true;
  EXPECT_EQ(drain(&overflowed), posted);
  EXPECT_FALSE(overflowed);
  EXPECT_EQ(bridge.engine.seed(3), 0.75f);
  // The first drain consumed the messages; only the seed remembers the 0.75.
  EXPECT_TRUE(drain().empty());
}

TEST_F(BridgeTest, PageAndPresetMessagesPassThroughUnchanged) {
  bridge.ui.send(Message::page_shown(2, 7));
  bridge.ui.send(Message::preset_loaded());
  const auto seen = drain();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, MessageKind::PageShown);
  EXPECT_EQ(seen[0].group, 2);
  EXPECT_EQ(seen[0].page(), 7);
  EXPECT_EQ(seen[1].kind, MessageKind::PresetLoaded);
  // Neither kind of message carries a parameter value, so the seeds stay at their defaults.
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(bridge.engine.seed(i), 100.0f + i);
}

TEST_F(BridgeTest, AFullRingLosesTheRestAndTheNextDrainResendsEveryValue) {
  bridge.ui.send(Message::gesture_begin(4));
  // With the gesture begin this makes 1101 messages for 1024 slots, so 77 find no room. The last
  // ten values are 1090 to 1099, and as 1090 % 10 is 0, parameter i ends at 1090 + i.
  for (std::uint32_t k = 0; k < 1100; ++k) bridge.ui.send(Message::set_value(k % 10, float(k)));

  bool overflowed = false;
  const auto seen = drain(&overflowed);
  EXPECT_TRUE(overflowed);
  // The 1024 queued messages (the gesture begin among them) are dropped; what arrives is one
  // value per parameter, the editor's latest, including those whose messages were lost.
  ASSERT_EQ(seen.size(), 10u);
  for (std::uint32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(seen[i], Message::set_value(i, float(1090 + i)));
    EXPECT_EQ(bridge.engine.seed(i), float(1090 + i));
  }

  // Resynchronised: the next drain is quiet and later messages flow normally again.
  EXPECT_TRUE(drain(&overflowed).empty());
  EXPECT_FALSE(overflowed);
  bridge.ui.send(Message::set_value(1, -1.0f));
  EXPECT_EQ(drain(&overflowed), std::vector{Message::set_value(1, -1.0f)});
  EXPECT_FALSE(overflowed);
}

// Before activation the seeds are what the next drain would leave: a queued value, a full ring's
// resend, and after a drain the host's value if it came last.
TEST_F(BridgeTest, SeedsCountWhatIsStillQueued) {
  bridge.ui.send(Message::gesture_begin(2));
  bridge.ui.send(Message::set_value(2, 0.5f));
  bridge.ui.send(Message::set_value(2, 0.25f));
  bridge.ui.send(Message::gesture_end(2));
  EXPECT_EQ(bridge.engine.seed(2), 0.25f);
  EXPECT_EQ(bridge.engine.seed(3), 103.0f);
  drain();
  // The queue is empty by now, so the host's 9.0 is the newest value and replaces the drained
  // 0.25.
  bridge.engine.publish_host(2, 9.0f);
  EXPECT_EQ(bridge.engine.seed(2), 9.0f);
  // A value queued after the host's wins again, even before it is drained.
  bridge.ui.send(Message::set_value(2, 1.0f));
  EXPECT_EQ(bridge.engine.seed(2), 1.0f);

  // Overflows the ring once more. The seeds are read before and after the drain and must agree,
  // although the last messages never got into the ring.
  for (std::uint32_t k = 0; k < 1100; ++k) bridge.ui.send(Message::set_value(k % 10, float(k)));
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(bridge.engine.seed(i), float(1090 + i));
  drain();
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(bridge.engine.seed(i), float(1090 + i));
  bridge.engine.publish_host(7, -3.0f);
  EXPECT_EQ(bridge.engine.seed(7), -3.0f) << "a drained queue no longer counts";
}

TEST_F(BridgeTest, TheRingHoldsExactlyItsCapacity) {
  for (std::uint32_t k = 0; k < CAPACITY; ++k) bridge.ui.send(Message::set_value(0, float(k)));
  bool overflowed = true;
  EXPECT_EQ(drain(&overflowed).size(), CAPACITY);
  EXPECT_FALSE(overflowed);

  // The <= sends 1025 messages, one more than fits, and that single loss must be reported.
  for (std::uint32_t k = 0; k <= CAPACITY; ++k) bridge.ui.send(Message::set_value(0, float(k)));
  drain(&overflowed);
  EXPECT_TRUE(overflowed);
}

TEST_F(BridgeTest, ALoadSeedsTheEngineAndDropsOlderMessages) {
  bridge.ui.send(Message::gesture_begin(2));
  // This 55 is older than the load below, so it must reach neither the seeds nor a later drain.
  bridge.ui.send(Message::set_value(2, 55.0f));
  const std::vector<float> loaded = ramp(10, -5.0f);
  bridge.ui.load(loaded);

  // Before activation: the seeds are the loaded values, and asking does not consume the load.
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(bridge.engine.seed(i), loaded[i]);
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(bridge.engine.seed(i), loaded[i]);

  RecordingEngine engine;
  // Taking the load sets each of the ten parameters once, in index order, and also discards the
  // two messages queued before it.
  EXPECT_TRUE(bridge.engine.take_load(&engine));
  ASSERT_EQ(engine.count, 10u);
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(engine.calls[i], (ParamCall{i, loaded[i]}));
  EXPECT_TRUE(drain().empty());
  // A load is handed over once; the seeds keep its values afterwards.
  EXPECT_FALSE(bridge.engine.take_load(&engine));
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(bridge.engine.seed(i), loaded[i]);

  bridge.ui.send(Message::set_value(2, 7.0f));
  EXPECT_EQ(drain(), std::vector{Message::set_value(2, 7.0f)});
}

TEST_F(BridgeTest, AShortLoadReplacesOnlyTheValuesGivenAndTheMainThreadFormTouchesNoEngine) {
  const std::array<float, 3> loaded = {1.0f, 2.0f, 3.0f};
  bridge.ui.load(loaded);
  // With no engine to set, the call still consumes the load and updates the seeds: parameters 0 to
  // 2 become 1, 2 and 3, while parameter 3 stays at 103.
  EXPECT_TRUE(bridge.engine.take_load(nullptr));
  for (std::uint32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(bridge.engine.seed(i), i < 3 ? loaded[i] : 100.0f + i);
  }
}

TEST(BridgeHost, PollHostReportsChangedValuesInIndexOrderOnce) {
  const std::vector<float> defaults(100, 0.0f);
  Bridge bridge = bridge_with_frame(defaults, 16, 0);
  // Published as 70, 3, 3 but reported as 3, 70: the report follows the index, not the time of the
  // change.
  bridge.engine.publish_host(70, 0.7f);
  bridge.engine.publish_host(3, 0.3f);
  bridge.engine.publish_host(3, 0.33f);  // only the latest value is reported

  std::vector<std::pair<std::uint32_t, float>> seen;
  auto collect = [&](std::uint32_t index, float value) { seen.emplace_back(index, value); };
  bridge.ui.poll_host(collect);
  EXPECT_EQ(seen, (std::vector<std::pair<std::uint32_t, float>>{{3, 0.33f}, {70, 0.7f}}));
  EXPECT_EQ(bridge.engine.seed(70), 0.7f);

  seen.clear();
  bridge.ui.poll_host(collect);
  EXPECT_TRUE(seen.empty());
}

using BridgeDeathTest = BridgeTest;

TEST_F(BridgeTest, TheEngineEndSeesWhetherAnyEditorReadsTheTelemetry) {
  EXPECT_FALSE(bridge.engine.telemetry_watched());
  // Watchers are counted rather than flagged, so two calls with true need two with false.
  bridge.ui.watch_telemetry(true);
  bridge.ui.watch_telemetry(true);
  EXPECT_TRUE(bridge.engine.telemetry_watched());
  bridge.ui.watch_telemetry(false);
  EXPECT_TRUE(bridge.engine.telemetry_watched());  // one editor still reads it
  bridge.ui.watch_telemetry(false);
  EXPECT_FALSE(bridge.engine.telemetry_watched());
}

// With ten parameters, 10 is the first index out of range. EXPECT_DEATH runs each statement in a
// child process, so the fixture's bridge survives all four.
TEST_F(BridgeDeathTest, ProgrammingErrorsStopTheProgram) {
  EXPECT_DEATH(bridge_with_frame(defaults, 8, 65537),
               "a frame of 65537 words is over MAX_FRAME");
  EXPECT_DEATH(bridge.ui.send(Message::set_value(10, 0.0f)), "index out of range");
  EXPECT_DEATH(bridge.ui.send(Message::gesture_end(10)), "index out of range");
  EXPECT_DEATH(bridge.engine.publish_host(10, 0.0f), "index out of range");
}

// The accepted side of the limit whose refused side is the 65537 words above.
TEST(BridgeFrame, TheLargestFrameIsAccepted) {
  const std::vector<float> defaults(2, 0.0f);
  Bridge bridge = bridge_with_frame(defaults, 4, MAX_FRAME);
  EXPECT_EQ(bridge.ui.telemetry()->frame_capacity(), MAX_FRAME);
}

}  // namespace
}  // namespace quillframe
