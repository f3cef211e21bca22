/*
 * Gathers peaks, frame count and distinct levels block by block, then formats them as one line.
 * Running peaks and the level set carry over between blocks, so the block size does not change the
 * result.
 */
#include "summary.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/numeric.h"

namespace quenbury::render {
namespace {

// Turns a sample into a set key by its bits. NaN has many bit patterns and is unequal to itself,
// so all of them share one key.
uint32_t level_key(float sample) {
  if (sample == 0) return 0;  // folds -0 into +0
  if (std::isnan(sample)) return std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN());
  return std::bit_cast<uint32_t>(sample);
}

std::string printf_string(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

RenderStats::RenderStats(uint32_t channels, uint32_t sample_rate) {
  facts_.channels = channels;
  facts_.sample_rate = sample_rate;
}

void RenderStats::add_input(std::span<const float> interleaved) {
  facts_.peak_in = peak_of(interleaved, facts_.peak_in);
}

void RenderStats::add_output(std::span<const float> interleaved) {
  facts_.peak_out = peak_of(interleaved, facts_.peak_out);
  // Without channels the division below would fail and the loop would not advance.
  if (facts_.channels == 0) return;
  facts_.frames += interleaved.size() / facts_.channels;
  // Steps by whole frames, so stereo visits samples 0, 2, 4. The set may reach 65537 entries, one
  // past the limit, which is how the summary knows to say "more than 65536".
  for (size_t i = 0; i < interleaved.size() && levels_.size() <= LEVEL_COUNT_LIMIT;
       i += facts_.channels) {
    levels_.insert(level_key(interleaved[i]));
  }
}

RenderFacts RenderStats::facts() const {
  RenderFacts facts = facts_;
  // The count lives in the set and is filled in only here.
  facts.levels = levels_.size();
  return facts;
}

float peak_of(std::span<const float> samples, float start) {
  float peak = start;
  for (float sample : samples) peak = quillframe::nan_max(peak, std::fabs(sample));
  return peak;
}

std::string format_peak(float peak) {
  return printf_string(peak < PEAK_FIXED_LIMIT ? "%.4f" : "%.4e", peak);
}

std::string format_dbfs(float peak) {
  // Written as a negation so that NaN lands here along with zero.
  if (!(peak > 0)) return "-inf dBFS";
  // A peak of 0.5 gives 20 * log10(0.5) = -6.02, printed as "-6.0 dBFS".
  return printf_string("%.1f dBFS", 20.0 * std::log10(static_cast<double>(peak)));
}

std::string format_summary(const RenderFacts& facts) {
  const std::string levels = facts.levels > LEVEL_COUNT_LIMIT
                                 ? "more than " + std::to_string(LEVEL_COUNT_LIMIT)
                                 : std::to_string(facts.levels);
  return std::to_string(facts.frames) + " frames, " + std::to_string(facts.channels) +
         (facts.channels == 1 ? " channel" : " channels") + " at " +
         std::to_string(facts.sample_rate) + " Hz: peak in " + format_peak(facts.peak_in) + " (" +
         format_dbfs(facts.peak_in) + "), peak out " + format_peak(facts.peak_out) + " (" +
         format_dbfs(facts.peak_out) + "), " + levels + " distinct output " +
         (facts.levels == 1 ? "level" : "levels") + " in channel 1";
}

}  // namespace quenbury::render
