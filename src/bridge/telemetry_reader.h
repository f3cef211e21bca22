#pragma once
// TelemetryReader: the editor's (main-thread) view of the telemetry words. It never waits for
// the writer: peaks are taken by swapping them with zero, the scope ring is read as it stands,
// and frames are copied under a sequence-number check.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "bridge/shared_words.h"
#include "bridge/telemetry_words.h"

namespace quillframe {

struct Peaks {
  std::uint32_t channels = 0;  // 0 before the first block, else 1 or 2
  float peak0 = 0.0f;
  float peak1 = 0.0f;
  friend bool operator==(const Peaks&, const Peaks&) = default;
};

struct PeakPair {
  float a = 0.0f;
  float b = 0.0f;
  friend bool operator==(const PeakPair&, const PeakPair&) = default;
};

class TelemetryReader {
 public:
  // A reader over telemetry words laid out from `base`.
  static TelemetryReader over(std::shared_ptr<SharedWords> words, std::size_t base);

  // Copies a frame completed since the last call into `frame()`; false when there is none (or
  // the writer kept completing frames during four attempts).
  bool poll_frame();
  std::span<const std::uint32_t> frame() const { return {frame_.data(), frame_length_}; }
  std::size_t frame_capacity() const { return capacity_; }

  // Channel count and the peaks since the last call.
  Peaks take_peaks();
  std::array<float, telemetry_words::ENGINE_VALUE_COUNT> engine_values() const;
  // Meter pair k since the last call; zeros for k past the fourth pair.
  PeakPair take_engine_peaks(std::size_t k);
  // The last 4096 samples, oldest first; true when audio arrived since the last call.
  bool scope(std::span<float, telemetry_words::SCOPE_SAMPLES> destination);
  // Whether audio arrived since the last `scope` call, without copying the ring.
  bool scope_fresh() const;

 private:
  TelemetryReader(std::shared_ptr<SharedWords> words, std::size_t base, std::size_t capacity);

  std::shared_ptr<SharedWords> words_;
  std::size_t base_;
  std::size_t capacity_;
  std::vector<std::uint32_t> scratch_;
  std::vector<std::uint32_t> frame_;
  std::size_t frame_length_ = 0;
  std::uint32_t last_sequence_ = 0;
  std::uint32_t last_counter_ = 0;
};

}  // namespace quillframe
