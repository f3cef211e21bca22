#pragma once
// TelemetryTap: the writing side of the telemetry words, used by whichever thread owns the
// engine end (in practice the audio thread). It never allocates, locks or waits. It is also
// the meter sink the engine reports its meter pairs to.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "bridge/engine.h"
#include "bridge/word_array.h"

namespace quillframe {

class TelemetryTap final : public MeterSink {
 public:
  TelemetryTap(std::shared_ptr<WordArray> words, std::size_t base);

  // After each processed block: the scope ring, the sample counter, the channel count and the
  // peaks of the one or two processed channels, then the engine's meter pairs (if an engine
  // is given).
  void write_block(Engine* engine, std::span<const std::span<float>> channels);

  // The sink the engine's `meters` hook reports to.
  MeterSink& write_engine() { return *this; }
  // Merges |a| and |b| into meter pair `pair`; pairs past the fourth and NaN values are ignored.
  void meter(std::size_t pair, float a, float b) override;

  // Engine value k of sixteen; later k are ignored.
  void write_engine_value(std::size_t k, float value);
  // Completes one engine frame (at most the frame size of words; the rest is cut).
  void write_frame(std::span<const std::uint32_t> data);

  std::uint32_t counter() const { return counter_; }

 private:
  // The mean of the one or two channels' first `frames` samples into the scope ring.
  void write_scope(std::span<const std::span<float>> channels, std::size_t frames);
  void merge_peak(std::size_t index, float value);

  std::shared_ptr<WordArray> words_;
  std::size_t base_;
  std::size_t frame_size_;
  std::uint32_t counter_ = 0;
};

}  // namespace quillframe
