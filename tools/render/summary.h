#pragma once
// The figures of one render (frames, peaks, how many distinct levels the output holds) and
// the one-line report printed after it.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>

namespace quenbury::render {

// Counting stops here, so that a smooth output of any length needs bounded memory.
inline constexpr size_t LEVEL_COUNT_LIMIT = 65536;

struct RenderFacts {
  uint64_t frames = 0;
  uint32_t channels = 0;
  uint32_t sample_rate = 0;
  float peak_in = 0;
  float peak_out = 0;
  size_t levels = 0;  // distinct output values of the first channel, at most LEVEL_COUNT_LIMIT + 1
};

// Gathers the facts from interleaved blocks as they pass.
class RenderStats {
 public:
  RenderStats(uint32_t channels, uint32_t sample_rate);

  void add_input(std::span<const float> interleaved);
  // Counts the frames and the first channel's distinct levels.
  void add_output(std::span<const float> interleaved);

  RenderFacts facts() const;

 private:
  RenderFacts facts_;
  std::unordered_set<uint32_t> levels_;  // bit patterns, with -0 folded into +0 and one NaN
};

// Largest magnitude in the samples; NaNs are passed over.
float peak_of(std::span<const float> samples, float start = 0);

// Peaks below PEAK_FIXED_LIMIT print with four decimals ("0.5012"), larger ones in exponent
// form ("3.0000e+38"), so that a wild input still gives a short line.
inline constexpr float PEAK_FIXED_LIMIT = 1000;
std::string format_peak(float peak);

// "-6.0 dBFS", "-inf dBFS" for silence.
std::string format_dbfs(float peak);

std::string format_summary(const RenderFacts& facts);

}  // namespace quenbury::render
