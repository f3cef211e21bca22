#include "demo_sound.h"

#include <gtest/gtest.h>

#include <cmath>

#include "summary.h"

namespace quenbury::render {
namespace {

double rms(const std::vector<float>& samples, double from_second, double to_second) {
  const size_t from = static_cast<size_t>(from_second * DEMO_SAMPLE_RATE) * DEMO_CHANNELS;
  const size_t to = static_cast<size_t>(to_second * DEMO_SAMPLE_RATE) * DEMO_CHANNELS;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double{samples[i]} * samples[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

TEST(DemoSound, ADecayingChordThenANoiseBurstTheSameEveryTime) {
  const auto samples = synthesize_demo();
  ASSERT_EQ(samples.size(), static_cast<size_t>(DEMO_SECONDS * DEMO_SAMPLE_RATE) * DEMO_CHANNELS);
  EXPECT_FLOAT_EQ(peak_of(samples), DEMO_PEAK);
  // The chord fades: each second is quieter than the one before, until the burst at 2.4 s.
  EXPECT_GT(rms(samples, 0.0, 0.5), 2.5 * rms(samples, 1.0, 1.5));
  EXPECT_GT(rms(samples, 1.0, 1.5), 2.5 * rms(samples, 2.0, 2.4));
  EXPECT_GT(rms(samples, 2.4, 2.5), 5 * rms(samples, 2.0, 2.4));
  // The two channels differ (the notes are panned, the noise is independent).
  double difference = 0;
  for (size_t i = 0; i < samples.size(); i += 2) difference += std::fabs(samples[i] - samples[i + 1]);
  EXPECT_GT(difference, 100);
  EXPECT_EQ(synthesize_demo(), samples);
}

}  // namespace
}  // namespace quenbury::render
