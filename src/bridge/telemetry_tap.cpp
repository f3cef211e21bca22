#include "bridge/telemetry_tap.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/numeric.h"
#include "bridge/telemetry_words.h"

namespace quillframe {

using namespace telemetry_words;

TelemetryTap::TelemetryTap(std::shared_ptr<WordArray> words, std::size_t base)
    : words_(std::move(words)), base_(base), frame_size_(words_->load(base + FRAME_SIZE)) {}

void TelemetryTap::write_block(Engine* engine, std::span<const std::span<float>> channels) {
  if (!channels.empty()) {
    const std::size_t count = std::min<std::size_t>(channels.size(), 2);
    std::size_t frames = channels[0].size();
    if (count == 2) frames = std::min(frames, channels[1].size());

    // Only the last ring's worth of a long block survives; older samples are not written.
    const std::size_t skipped = frames > SCOPE_SAMPLES ? frames - SCOPE_SAMPLES : 0;
    for (std::size_t i = skipped; i < frames; ++i) {
      const float sample = count == 1 ? channels[0][i] : (channels[0][i] + channels[1][i]) * 0.5f;
      const std::uint32_t position = (counter_ + static_cast<std::uint32_t>(i)) & (SCOPE_SAMPLES - 1);
      words_->store(base_ + SCOPE + position, std::bit_cast<std::uint32_t>(sample));
    }
    counter_ += static_cast<std::uint32_t>(frames);
    words_->store(base_ + COUNTER, counter_);

    if (frames > 0) {
      for (std::size_t k = 0; k < count; ++k) {
        float peak = 0.0f;
        for (std::size_t i = 0; i < frames; ++i) peak = nan_max(peak, std::fabs(channels[k][i]));
        merge_peak(PEAKS + k, peak);
      }
    }
    words_->store(base_ + CHANNELS, static_cast<std::uint32_t>(count));
  }
  if (engine) engine->meters(*this);
}

void TelemetryTap::meter(std::size_t pair, float a, float b) {
  if (pair >= ENGINE_PAIRS) return;
  merge_peak(ENGINE_PEAKS + 2 * pair, std::fabs(a));
  merge_peak(ENGINE_PEAKS + 2 * pair + 1, std::fabs(b));
}

void TelemetryTap::merge_peak(std::size_t index, float value) {
  // A NaN's bit pattern is above every finite one and would stick as the maximum.
  if (value != value) return;
  words_->fetch_max(base_ + index, std::bit_cast<std::uint32_t>(value));
}

void TelemetryTap::write_engine_value(std::size_t k, float value) {
  if (k >= ENGINE_VALUE_COUNT) return;
  words_->store(base_ + ENGINE_VALUES + k, std::bit_cast<std::uint32_t>(value));
}

void TelemetryTap::write_frame(std::span<const std::uint32_t> data) {
  std::uint32_t sequence = words_->load(base_ + FRAME_SEQUENCE) + 1;
  if (sequence == 0) sequence = 2;  // 0 means "no frame yet"; 2 keeps the buffers alternating
  const std::size_t length = std::min(data.size(), frame_size_);
  const std::size_t buffer = base_ + FRAME_BUFFERS + (sequence & 1u) * (frame_size_ + 1);
  words_->store(buffer, static_cast<std::uint32_t>(length));
  for (std::size_t i = 0; i < length; ++i) words_->store(buffer + 1 + i, data[i]);
  words_->store(base_ + FRAME_SEQUENCE, sequence);
}

}  // namespace quillframe
