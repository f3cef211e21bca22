/*
 * Feeds interleaved sample blocks to RenderStats and checks both the totals it gathers and the
 * text made from them. Samples go in through add_input and add_output, facts() returns the totals
 * so far, and format_summary turns those into one line. format_peak is also checked alone.
 * Expected lines are compared whole except in the level limit case, so a change of wording or
 * rounding shows up here.
 */
#include "summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quenbury::render {
namespace {

TEST(Summary, CountsFramesPeaksAndTheFirstChannelsLevels) {
  RenderStats stats(2, 48000);
  // Channel 1 holds 0, -0, 0.5 and -0.5 (three levels); channel 2's values must not count.
  const std::vector<float> in = {0.25f, -0.9f, 0.1f, 0.2f, -0.3f, 0.0f, 0.4f, 0.3f};
  const std::vector<float> out = {0.0f, 0.7f, -0.0f, 0.8f, 0.5f, -1.5f, -0.5f, 0.2f};
  stats.add_input(in);
  stats.add_output(out);
  stats.add_input(in);
  stats.add_output(out);
  const RenderFacts facts = stats.facts();
  // Each vector is 4 frames of 2 channels and goes in twice, so 8 frames; counting input and
  // output together would give 16.
  EXPECT_EQ(facts.frames, 8u);
  EXPECT_FLOAT_EQ(facts.peak_in, 0.9f);
  EXPECT_FLOAT_EQ(facts.peak_out, 1.5f);
  // The second pass brings no new values, so the count stays at 3.
  EXPECT_EQ(facts.levels, 3u);
  EXPECT_EQ(format_summary(facts),
            "8 frames, 2 channels at 48000 Hz: peak in 0.9000 (-0.9 dBFS), peak out 1.5000 "
            "(3.5 dBFS), 3 distinct output levels in channel 1");
}

TEST(Summary, SilenceNaNsAndTheLevelLimit) {
  RenderStats silent(1, 44100);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The two NaNs differ in their sign, yet must count as one level.
  const std::vector<float> quiet = {0.0f, nan, -nan, 0.0f};
  silent.add_input(quiet);
  silent.add_output(quiet);
  EXPECT_EQ(silent.facts().peak_in, 0.0f);  // NaNs are passed over
  EXPECT_EQ(silent.facts().levels, 2u);     // zero and one NaN
  EXPECT_EQ(format_summary(silent.facts()),
            "4 frames, 1 channel at 44100 Hz: peak in 0.0000 (-inf dBFS), peak out 0.0000 "
            "(-inf dBFS), 2 distinct output levels in channel 1");

  RenderStats smooth(1, 48000);
  // Gives 65546 different values, 10 past the limit; the count stops at limit + 1, which the
  // summary words as "more than".
  std::vector<float> ramp(LEVEL_COUNT_LIMIT + 10);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / ramp.size();
  smooth.add_output(ramp);
  EXPECT_EQ(smooth.facts().levels, LEVEL_COUNT_LIMIT + 1);
  EXPECT_NE(format_summary(smooth.facts()).find("more than 65536 distinct output levels"),
            std::string::npos);
}

TEST(Summary, LargePeaksPrintInExponentForm) {
  const struct {
    float peak;
    const char* text;
  } cases[] = {
      {0.0f, "0.0000"},           {0.5f, "0.5000"},
      {999.5f, "999.5000"},       {1000.0f, "1.0000e+03"},
      {3e38f, "3.0000e+38"},      {std::numeric_limits<float>::max(), "3.4028e+38"},
      {std::numeric_limits<float>::infinity(), "inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_peak(c.peak), c.text) << c.peak;

  RenderStats wild(1, 48000);
  // 20 * log10(3e38) is about 769.5, the dBFS figure expected below.
  const std::vector<float> samples = {3e38f, -1.0f};
  wild.add_input(samples);
  wild.add_output(samples);
  EXPECT_EQ(format_summary(wild.facts()),
            "2 frames, 1 channel at 48000 Hz: peak in 3.0000e+38 (769.5 dBFS), peak out "
            "3.0000e+38 (769.5 dBFS), 2 distinct output levels in channel 1");
}

}  // namespace
}  // namespace quenbury::render
