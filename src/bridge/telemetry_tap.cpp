#include "bridge/telemetry_tap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "bridge/telemetry_words.h"

namespace quillframe {

using namespace telemetry_words;

TelemetryTap::TelemetryTap(std::shared_ptr<WordArray> words, std::size_t base)
    : words_(std::move(words)), base_(base), frame_size_(words_->load(base + FRAME_SIZE)) {}

namespace {

// The largest magnitude among the samples, not-a-number skipped. With the sign bit cleared a
// float's bits order as its magnitude does, and NaNs are exactly the patterns above infinity's:
// they become 0, and an integer maximum of the rest, eight lanes at a time, is the peak.
float peak_of(std::span<const float> samples) {
  using Lanes = std::int32_t __attribute__((vector_size(16)));
  constexpr std::int32_t MAGNITUDE = 0x7fffffff;
  constexpr std::int32_t INFINITY_BITS = 0x7f800000;
  auto magnitude = [](Lanes bits) {
    const Lanes m = bits & MAGNITUDE;
    return m & ~(m > INFINITY_BITS);
  };
  Lanes high_a{}, high_b{};
  std::size_t i = 0;
  for (; i + 8 <= samples.size(); i += 8) {
    Lanes a, b;
    std::memcpy(&a, samples.data() + i, sizeof a);
    std::memcpy(&b, samples.data() + i + 4, sizeof b);
    a = magnitude(a);
    b = magnitude(b);
    high_a = a > high_a ? a : high_a;
    high_b = b > high_b ? b : high_b;
  }
  high_a = high_b > high_a ? high_b : high_a;
  std::int32_t high = std::max(std::max(high_a[0], high_a[1]), std::max(high_a[2], high_a[3]));
  for (; i < samples.size(); ++i) {
    const std::int32_t m = std::bit_cast<std::int32_t>(samples[i]) & MAGNITUDE;
    if (m <= INFINITY_BITS) high = std::max(high, m);
  }
  return std::bit_cast<float>(high);
}

}  // namespace

void TelemetryTap::write_block(Engine* engine, std::span<const std::span<float>> channels) {
  if (!channels.empty()) {
    const std::size_t count = std::min<std::size_t>(channels.size(), 2);
    std::size_t frames = channels[0].size();
    if (count == 2) frames = std::min(frames, channels[1].size());

    write_scope(channels.first(count), frames);
    counter_ += static_cast<std::uint32_t>(frames);
    words_->store(base_ + COUNTER, counter_);  // releases the ring's stores with the counter

    if (frames > 0) {
      for (std::size_t k = 0; k < count; ++k) merge_peak(PEAKS + k, peak_of(channels[k].first(frames)));
    }
    words_->store(base_ + CHANNELS, static_cast<std::uint32_t>(count));
  }
  if (engine) engine->meters(*this);
}

void TelemetryTap::write_scope(std::span<const std::span<float>> channels, std::size_t frames) {
  // Only the last ring's worth of a long block survives; older samples are not written. The
  // rest goes in at most two runs, one up to the ring's end and one from its start.
  std::size_t i = frames > SCOPE_SAMPLES ? frames - SCOPE_SAMPLES : 0;
  while (i < frames) {
    const std::size_t position = (counter_ + static_cast<std::uint32_t>(i)) & (SCOPE_SAMPLES - 1);
    const std::size_t length = std::min(frames - i, SCOPE_SAMPLES - position);
    const std::span<std::atomic<std::uint32_t>> run = words_->run(base_ + SCOPE + position, length);
    const float* left = channels[0].data() + i;
    if (channels.size() == 1) {
      for (std::size_t j = 0; j < length; ++j) {
        run[j].store(std::bit_cast<std::uint32_t>(left[j]), std::memory_order_relaxed);
      }
    } else {
      const float* right = channels[1].data() + i;
      for (std::size_t j = 0; j < length; ++j) {
        run[j].store(std::bit_cast<std::uint32_t>((left[j] + right[j]) * 0.5f), std::memory_order_relaxed);
      }
    }
    i += length;
  }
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
