/*
 * Follows audio and engine data from the writing end, telemetry.tap, through a shared array of
 * 32-bit words to telemetry.reader. Each block adds its mean over the channels to the scope ring
 * and raises the stored peaks; the reader copies the scope and takes the peaks, which resets them.
 * Frames, engine values and meter pairs use the same words. Some tests read or plant words
 * directly to check the layout and what a call leaves untouched.
 */
#include "bridge/telemetry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "bridge/recording_engine.h"

namespace quillframe {
namespace {

using telemetry_words::SCOPE_SAMPLES;
using Scope = std::array<float, SCOPE_SAMPLES>;

struct TelemetryTest : ::testing::Test {
  // A frame size of 0 leaves only the fixed words, with no frame buffers behind them.
  Telemetry telemetry = telemetry_with_frame(0);

  // The vectors are taken by value so that tests can pass plain lists and still give the tap
  // mutable spans, which stay valid for the length of the call.
  void write(std::vector<float> left, std::vector<float> right) {
    std::array<std::span<float>, 2> channels = {std::span(left), std::span(right)};
    telemetry.tap.write_block(nullptr, channels);
  }
  void write(std::vector<float> mono) {
    std::array<std::span<float>, 1> channels = {std::span(mono)};
    telemetry.tap.write_block(nullptr, channels);
  }
  // Samples are stored as the bits of a float, so a word has to be cast back, not converted.
  float word_as_float(std::size_t index) { return std::bit_cast<float>(telemetry.words->load(index)); }
};

TEST_F(TelemetryTest, NothingBeforeTheFirstBlock) {
  EXPECT_EQ(telemetry.words->len(), 4128u);
  EXPECT_EQ(telemetry.reader.take_peaks(), Peaks{});
  Scope scope;
  // Filled with ones, so the zeros checked below must have been written by scope(), even though it
  // reports nothing new.
  scope.fill(1.0f);
  EXPECT_FALSE(telemetry.reader.scope(scope));
  EXPECT_TRUE(std::all_of(scope.begin(), scope.end(), [](float s) { return s == 0.0f; }));
}

TEST_F(TelemetryTest, AStereoBlockFeedsTheScopeWithTheMeanAndThePeaksUntilTaken) {
  // The mean is (0.5 - 0.25) / 2 = 0.125, while the peaks are magnitudes per channel, 0.5 and
  // 0.25.
  write(std::vector(64, 0.5f), std::vector(64, -0.25f));
  EXPECT_EQ(telemetry.words->load(telemetry_words::COUNTER), 64u);

  Scope scope;
  EXPECT_TRUE(telemetry.reader.scope(scope));
  EXPECT_TRUE(std::all_of(scope.begin(), scope.end() - 64, [](float s) { return s == 0.0f; }));
  EXPECT_TRUE(std::all_of(scope.end() - 64, scope.end(), [](float s) { return s == 0.125f; }));

  EXPECT_EQ(telemetry.reader.take_peaks(), (Peaks{2, 0.5f, 0.25f}));
  // Taking resets the peaks but not the channel count.
  EXPECT_EQ(telemetry.reader.take_peaks(), (Peaks{2, 0.0f, 0.0f}));
}

TEST_F(TelemetryTest, PeaksCoverEveryBlockSinceTheyWereLastTaken) {
  // Over both blocks the left magnitudes are 0.1, 0.9 and 0.4 and the right ones 0.2, 0.3 and 0.6,
  // so 0.9 and 0.6 remain.
  write({0.1f, -0.9f}, {0.2f, 0.3f});
  write({0.4f}, {-0.6f});
  EXPECT_EQ(telemetry.reader.take_peaks(), (Peaks{2, 0.9f, 0.6f}));
}

TEST_F(TelemetryTest, AMonoBlockLeavesTheSecondPeakAlone) {
  // A planted mark: a mono block must not write the second peak, and taking the peaks must not
  // clear it but report 0 in its place.
  telemetry.words->store(telemetry_words::PEAKS + 1, 12345);
  write({0.25f, -0.75f, 0.5f});
  EXPECT_EQ(telemetry.words->load(telemetry_words::CHANNELS), 1u);
  EXPECT_EQ(telemetry.reader.take_peaks(), (Peaks{1, 0.75f, 0.0f}));
  EXPECT_EQ(telemetry.words->load(telemetry_words::PEAKS + 1), 12345u);
}

TEST_F(TelemetryTest, NotANumberIsSkippedWhenFindingThePeak) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A channel holding nothing but NaN has a peak of 0.
  write({nan, 0.5f, -nan, -0.25f}, {nan, nan, nan, nan});
  EXPECT_EQ(telemetry.reader.take_peaks(), (Peaks{2, 0.5f, 0.0f}));
}

// The peak is found eight samples at a time and then one by one: the largest magnitude counts
// wherever it falls, beside a NaN in the same group or in the tail.
TEST_F(TelemetryTest, ThePeakIsFoundAtEveryPositionOfBlocksOfEveryLength) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Lengths 1 and 7 have only a tail, 8 and 16 only whole groups, 9 and 23 both.
  for (std::size_t length : {1u, 7u, 8u, 9u, 16u, 23u}) {
    for (std::size_t at = 0; at < length; ++at) {
      std::vector<float> left(length, 0.125f), right(length, -0.0f);
      left[at] = -0.875f;
      // Puts the NaN right after the peak, wrapping to the front when the peak is the last sample.
      if (length > 1) left[(at + 1) % length] = nan;
      right[at] = std::numeric_limits<float>::infinity();
      write(left, right);
      // Taking the peaks also clears them, so each round starts afresh.
      EXPECT_EQ(telemetry.reader.take_peaks(), (Peaks{2, 0.875f, std::numeric_limits<float>::infinity()}))
          << "length " << length << ", at " << at;
    }
  }
}

TEST_F(TelemetryTest, UnequalChannelsUseTheShorterLength) {
  // Only two frames count. The second one's mean is (1.0 + 0.5) / 2 = 0.75, and the third slot
  // stays at zero.
  write({1.0f, 1.0f, 1.0f}, {0.5f, 0.5f});
  EXPECT_EQ(telemetry.words->load(telemetry_words::COUNTER), 2u);
  EXPECT_EQ(word_as_float(telemetry_words::SCOPE + 1), 0.75f);
  EXPECT_EQ(word_as_float(telemetry_words::SCOPE + 2), 0.0f);
}

TEST_F(TelemetryTest, TheScopeGivesTheLast4096SamplesOldestFirst) {
  // 4100 frames in blocks of 100 (and one longer than the ring), sample j has the value j.
  std::uint32_t next = 0;
  for (std::size_t length : {100u, 100u, 4500u}) {
    std::vector<float> block(length);
    for (float& s : block) s = float(next++);
    write(block);
  }
  EXPECT_EQ(telemetry.tap.counter(), next);

  Scope scope;
  EXPECT_TRUE(telemetry.reader.scope(scope));
  // 4700 samples were written, so the oldest one kept is 4700 - 4096 = 604 and the newest 4699,
  // all exact as floats.
  for (std::size_t i = 0; i < SCOPE_SAMPLES; ++i) {
    ASSERT_EQ(scope[i], float(next - SCOPE_SAMPLES + i)) << "at " << i;
  }
  // scope() reports whether audio came in since its last call, so a repeat returns false.
  EXPECT_FALSE(telemetry.reader.scope(scope));
  write({});  // an empty block brings no audio: still nothing new
  EXPECT_FALSE(telemetry.reader.scope(scope));
  write({1.0f});
  EXPECT_TRUE(telemetry.reader.scope(scope));
  EXPECT_EQ(scope.back(), 1.0f);
}

TEST_F(TelemetryTest, ThisProductsEngineReportsNoFrameValuesOrMeters) {
  testing::RecordingEngine engine;
  std::vector<float> left(32, 0.5f);
  std::array<std::span<float>, 1> channels = {std::span(left)};
  telemetry.tap.write_block(&engine, channels);
  telemetry.tap.write_block(&engine, {});  // no channels: the engine is still asked
  EXPECT_EQ(engine.meter_calls, 2u);

  EXPECT_FALSE(telemetry.reader.poll_frame());
  EXPECT_TRUE(telemetry.reader.frame().empty());
  const auto values = telemetry.reader.engine_values();
  EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](float v) { return v == 0.0f; }));
  // Indices 4 and 5 lie past the last pair and read as an empty one.
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(telemetry.reader.take_engine_peaks(k), PeakPair{});
}

TEST_F(TelemetryTest, EngineMeterPairsAreMergedAsMagnitudesAndTakenOnce) {
  testing::RecordingEngine engine;
  engine.reported_pairs = 6;  // pairs 4 and 5 are past the last and ignored
  engine.pair_a = -0.5f;
  engine.pair_b = std::numeric_limits<float>::quiet_NaN();
  telemetry.tap.write_block(&engine, {});
  // Merged with the -0.5 and NaN already reported for pair 1: the larger of 0.5 and 0.25 is 0.5,
  // and the NaN had counted as 0, so 2.0 stands.
  telemetry.tap.write_engine().meter(1, 0.25f, 2.0f);

  EXPECT_EQ(telemetry.reader.take_engine_peaks(0), (PeakPair{0.5f, 0.0f}));
  EXPECT_EQ(telemetry.reader.take_engine_peaks(1), (PeakPair{0.5f, 2.0f}));
  EXPECT_EQ(telemetry.reader.take_engine_peaks(1), PeakPair{});
  // Nothing spilled past the meter pairs into the engine values.
  EXPECT_EQ(telemetry.reader.engine_values()[0], 0.0f);
}

TEST(TelemetryFrames, AFrameIsReadOnceAndTheBuffersAlternate) {
  Telemetry telemetry = telemetry_with_frame(3);
  // Two buffers of three words each follow the fixed words.
  EXPECT_EQ(telemetry.words->len(), 4128u + 6u);
  EXPECT_EQ(telemetry.reader.frame_capacity(), 3u);
  EXPECT_FALSE(telemetry.reader.poll_frame());

  const std::array<std::uint32_t, 2> first = {7, 8};
  telemetry.tap.write_frame(first);
  ASSERT_TRUE(telemetry.reader.poll_frame());
  // frame() has the length that was written, two words, not the capacity of three.
  EXPECT_TRUE(std::ranges::equal(telemetry.reader.frame(), first));
  EXPECT_FALSE(telemetry.reader.poll_frame());

  const std::array<std::uint32_t, 5> second = {1, 2, 3, 4, 5};  // cut to the frame size
  telemetry.tap.write_frame(second);
  ASSERT_TRUE(telemetry.reader.poll_frame());
  EXPECT_TRUE(std::ranges::equal(telemetry.reader.frame(), std::span(second).first(3)));

  // Only the latest completed frame is read; a second reader sees it too.
  telemetry.tap.write_frame(first);
  telemetry.tap.write_frame(second);
  TelemetryReader other = TelemetryReader::over(telemetry.words, 0);
  ASSERT_TRUE(other.poll_frame());
  EXPECT_TRUE(std::ranges::equal(other.frame(), std::span(second).first(3)));
}

TEST(TelemetryFrames, EngineValuesAreReadAsWritten) {
  Telemetry telemetry = telemetry_with_frame(0);
  telemetry.tap.write_engine_value(0, 1.5f);
  telemetry.tap.write_engine_value(15, -2.0f);
  telemetry.tap.write_engine_value(16, 9.0f);  // past the sixteenth: ignored
  const auto values = telemetry.reader.engine_values();
  EXPECT_EQ(values[0], 1.5f);
  EXPECT_EQ(values[15], -2.0f);
  // Engine values do not count as a frame, so the sequence that marks new frames stays at 0.
  EXPECT_EQ(telemetry.words->load(telemetry_words::FRAME_SEQUENCE), 0u);
}

TEST(TelemetryFrames, AReaderOverWordsTooShortForTheirFrameSizeReadsWhatFits) {
  struct Case {
    std::size_t len;
    std::uint32_t frame_size;
    std::size_t capacity;
  };
  // A declared size is limited by the room for two buffers after the 4128 fixed words: 20 words
  // give 10 each, even if 100 is declared. Arrays shorter than the fixed part have no room at all.
  constexpr std::array<Case, 4> CASES = {{
      {4128 + 2 * 10, 10, 10},
      {4128 + 2 * 10, 100, 10},
      {4127, 5, 0},
      {4126, 5, 0},
  }};
  for (const Case& c : CASES) {
    auto words = std::make_shared<WordArray>(c.len);
    words->store(telemetry_words::FRAME_SIZE, c.frame_size);
    EXPECT_EQ(TelemetryReader::over(words, 0).frame_capacity(), c.capacity) << c.len;
  }
}

TEST(TelemetryFrames, AReaderWorksFromABaseIndex) {
  // Eight unrelated words come first, so every telemetry index is shifted by the base of 8 given
  // to the reader.
  auto words = std::make_shared<WordArray>(8 + telemetry_words::words_for_frame(0));
  words->store(8 + telemetry_words::CHANNELS, 2);
  words->store(8 + telemetry_words::PEAKS, std::bit_cast<std::uint32_t>(0.5f));
  TelemetryReader reader = TelemetryReader::over(words, 8);
  EXPECT_EQ(reader.take_peaks(), (Peaks{2, 0.5f, 0.0f}));
}

TEST(TelemetryDeathTest, AFrameOverMaxFrameStops) {
  EXPECT_DEATH(telemetry_with_frame(MAX_FRAME + 1), "a frame of 65537 words is over MAX_FRAME");
}

}  // namespace
}  // namespace quillframe
