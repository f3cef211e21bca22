// Meter ballistics and the scope trigger: instant rise, linear fall, peak hold, and a window
// start that keeps a periodic trace still.

#include "ui/ballistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "ui/trigger.h"

namespace quillframe {
namespace {

constexpr float HALF_DB = -6.0206f;  // 20 log10(0.5)

TEST(Ballistics, RisesAtOnceFallsLinearlyAndHoldsThePeak) {
  const MeterStyle style;
  Ballistics b;
  EXPECT_TRUE(b.update(2, 0.5f, 0.25f, style, 1000));
  EXPECT_EQ(b.channels, 2u);
  EXPECT_NEAR(b.level[0], HALF_DB, 1e-3);
  EXPECT_NEAR(b.peak[0], HALF_DB, 1e-3);
  EXPECT_NEAR(b.level[1], 2 * HALF_DB, 1e-3);
  EXPECT_FALSE(b.update(2, 0.5f, 0.25f, style, 1016));  // nothing moved

  EXPECT_TRUE(b.update(2, 0, 0, style, 1516));  // half a second of silence: 12 dB down
  EXPECT_NEAR(b.level[0], HALF_DB - 12, 1e-3);
  EXPECT_NEAR(b.peak[0], HALF_DB, 1e-3);  // held
  b.update(2, 0, 0, style, 2516);          // 1.5 s after the peak was raised: still held
  EXPECT_NEAR(b.peak[0], HALF_DB, 1e-3);
  b.update(2, 0, 0, style, 2766);  // 250 ms into the fall
  EXPECT_NEAR(b.peak[0], HALF_DB - 6, 1e-3);
  EXPECT_NEAR(b.level[0], -48.0206f + 0.0f, 0.01);  // level has fallen 42 dB
  b.update(2, 0, 0, style, 3766);
  EXPECT_EQ(b.level[0], Ballistics::SILENT);  // below floor − 1
  EXPECT_NEAR(b.peak[0], HALF_DB - 30, 1e-3);
  b.update(2, 0, 0, style, 4766);
  EXPECT_EQ(b.peak[0], Ballistics::SILENT);
}

TEST(Ballistics, AFallingPeakNeverDropsBelowTheLevel) {
  const MeterStyle style;
  Ballistics b;
  b.update(1, 1.0f, 0, style, 0);        // 0 dB peak
  b.update(1, 0.1f, 0, style, 1000);     // -20 dB level, peak held
  b.update(1, 0.1f, 0, style, 2000);     // 500 ms past the hold: 12 dB down
  EXPECT_NEAR(b.peak[0], -12, 1e-3);
  b.update(1, 0.1f, 0, style, 3000);     // another 24 dB would pass the level
  EXPECT_NEAR(b.peak[0], -20, 1e-3);
  EXPECT_NEAR(b.level[0], -20, 1e-3);
}

TEST(Ballistics, MonoStaysMonoAndOddReadingsAreHarmless) {
  const MeterStyle style;
  Ballistics b;
  b.update(1, 0.5f, 0.9f, style, 0);
  EXPECT_EQ(b.channels, 1u);
  EXPECT_EQ(b.level[1], Ballistics::SILENT);  // the second channel was never reported
  b.update(7, 0.5f, 0.5f, style, 10);
  EXPECT_EQ(b.channels, 2u);
  b.update(2, NAN, -1.0f, style, 20);  // NaN and negative amplitudes leave the decayed values
  EXPECT_NEAR(b.level[0], HALF_DB - 0.24f, 1e-3);
  b.update(2, 0.5f, 0.5f, style, 5);  // a clock that steps back does not raise the level
  EXPECT_LE(b.level[0], HALF_DB + 1e-3f);
}

std::vector<float> sine(std::size_t n, double period, double phase = 0) {
  std::vector<float> s(n);
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<float>(std::sin(2 * std::numbers::pi * i / period + phase));
  return s;
}

TEST(Trigger, StartsAtTheLastRisingZeroCrossingThatFollowedADip) {
  const std::vector<float> s = sine(4096, 100, 0.3);  // rising crossings at i = 100k − 4.77
  const std::size_t start = trigger(s, 1024, 0.01f);
  EXPECT_LE(start, 4096u - 1024u);
  EXPECT_LT(s[start - 1], 0.0f);
  EXPECT_GE(s[start], 0.0f);
  EXPECT_GT(start + 100, 4096u - 1024u);  // the latest one
  EXPECT_EQ(start, 2996u);
}

TEST(Trigger, SilenceNoiseBelowTheHysteresisAndShortListsFallBack) {
  EXPECT_EQ(trigger(std::vector<float>(4096, 0.0f), 1024, 0.01f), 3072u);
  std::vector<float> noise(4096);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = (i % 2 ? 0.005f : -0.005f);
  EXPECT_EQ(trigger(noise, 1024, 0.01f), 3072u);
  EXPECT_EQ(trigger(noise, 4096, 0.01f), 0u);
  EXPECT_EQ(trigger(noise, 5000, 0.01f), 0u);
}

}  // namespace
}  // namespace quillframe
