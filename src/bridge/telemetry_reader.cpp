/*
 * Turns the shared telemetry words back into peaks, engine values, scope samples and frames for
 * the editor. Peaks are used up by the swap that reads them. Frames and scope samples stay in
 * place, and are recognised as new by comparing the writer's sequence or counter with the last one
 * remembered here.
 */
#include "bridge/telemetry_reader.h"

#include <algorithm>
#include <bit>

namespace quillframe {

using namespace telemetry_words;

namespace {
constexpr int FRAME_ATTEMPTS = 4;
}

TelemetryReader TelemetryReader::over(std::shared_ptr<SharedWords> words, std::size_t base) {
  const std::size_t frame_size = words->load(base + FRAME_SIZE);
  // The two buffers must fit in what the array really has after the fixed words.
  const std::size_t after = words->len() - base - FRAME_BUFFERS;
  // Each buffer is a length word plus the frame, hence half less one: a frame size of 10 leaves 22
  // words, and 22 / 2 - 1 = 10.
  const std::size_t room = after / 2 >= 1 ? after / 2 - 1 : 0;
  return TelemetryReader(std::move(words), base, std::min(frame_size, room));
}

TelemetryReader::TelemetryReader(std::shared_ptr<SharedWords> words, std::size_t base,
                                 std::size_t capacity)
    : words_(std::move(words)), base_(base), capacity_(capacity), scratch_(capacity),
      frame_(capacity) {}

bool TelemetryReader::poll_frame() {
  std::uint32_t sequence = words_->load(base_ + FRAME_SEQUENCE);
  for (int attempt = 0; attempt < FRAME_ATTEMPTS; ++attempt) {
    if (sequence == 0 || sequence == last_sequence_) return false;
    const std::size_t buffer = base_ + FRAME_BUFFERS + (sequence & 1u) * (capacity_ + 1);
    const std::size_t length = std::min<std::size_t>(capacity_, words_->load(buffer));
    words_->load_range(buffer + 1, std::span(scratch_).first(length));
    const std::uint32_t again = words_->load(base_ + FRAME_SEQUENCE);
    // An unchanged sequence proves the copy whole, because the writer fills the other buffer until
    // it publishes the next number. `frame_` is touched only after this check, so a failed poll
    // keeps the previous frame.
    if (again == sequence) {
      std::copy_n(scratch_.begin(), length, frame_.begin());
      frame_length_ = length;
      last_sequence_ = sequence;
      return true;
    }
    sequence = again;  // the writer completed another frame meanwhile
  }
  return false;
}

Peaks TelemetryReader::take_peaks() {
  const std::uint32_t channels = words_->load(base_ + CHANNELS);
  if (channels == 0) return {};
  // Reading and clearing in one step loses no peak merged in between; the bits 0 are 0.0f, where
  // the next maximum starts.
  const float peak0 = std::bit_cast<float>(words_->swap(base_ + PEAKS, 0));
  const float peak1 = channels != 1 ? std::bit_cast<float>(words_->swap(base_ + PEAKS + 1, 0)) : 0.0f;
  return {std::min<std::uint32_t>(channels, 2), peak0, peak1};
}

std::array<float, ENGINE_VALUE_COUNT> TelemetryReader::engine_values() const {
  std::array<float, ENGINE_VALUE_COUNT> values{};
  for (std::size_t k = 0; k < ENGINE_VALUE_COUNT; ++k) {
    values[k] = std::bit_cast<float>(words_->load(base_ + ENGINE_VALUES + k));
  }
  return values;
}

PeakPair TelemetryReader::take_engine_peaks(std::size_t k) {
  if (k >= ENGINE_PAIRS) return {};
  const std::size_t index = base_ + ENGINE_PEAKS + 2 * k;
  return {std::bit_cast<float>(words_->swap(index, 0)),
          std::bit_cast<float>(words_->swap(index + 1, 0))};
}

bool TelemetryReader::scope_fresh() const { return words_->load(base_ + COUNTER) != last_counter_; }

bool TelemetryReader::scope(std::span<float, SCOPE_SAMPLES> destination) {
  const std::uint32_t counter = words_->load(base_ + COUNTER);
  for (std::size_t i = 0; i < SCOPE_SAMPLES; ++i) {
    // The counter's own position holds the oldest sample: at counter 5000 the copy starts at 5000
    // & 4095 = 904 and ends at 903.
    const std::size_t position = (counter + i) & (SCOPE_SAMPLES - 1);
    destination[i] = std::bit_cast<float>(words_->load(base_ + SCOPE + position));
  }
  const bool fresh = counter != last_counter_;
  // Remembers the counter loaded before the copy, so audio written during the copy still counts as
  // fresh next time.
  last_counter_ = counter;
  return fresh;
}

}  // namespace quillframe
