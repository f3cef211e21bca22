/*
 * Carries the editor's changes to the engine end and collects the host's changes. Single messages
 * travel through the ring, while a whole load bypasses it and raises a flag. Host changes are
 * found through a bitmap, 64 parameters to a word.
 */
#include "bridge/ui_link.h"

#include <algorithm>
#include <bit>

namespace quillframe {

UiLink::UiLink(std::shared_ptr<SharedBlock> block, RingSender sender, TelemetryReader reader)
    : block_(std::move(block)), sender_(std::move(sender)), reader_(std::move(reader)) {}

void UiLink::send(const Message& message) {
  if (message.names_param()) block_->check_index(message.index);
  if (message.kind == MessageKind::SetValue) {
    block_->ui_values[message.index].store(message.value, std::memory_order_relaxed);
  }
  if (!sender_.push(message)) {
    block_->overflow.store(true);
  } else if (message.kind == MessageKind::SetValue) {
    // Counts only messages the ring accepted, since the engine end can never take a lost one.
    block_->ui_queued[message.index].fetch_add(1, std::memory_order_relaxed);
  }
}

void UiLink::watch_telemetry(bool on) {
  if (on) {
    block_->telemetry_readers.fetch_add(1);
  } else {
    block_->telemetry_readers.fetch_sub(1);
  }
}

void UiLink::poll_host(FunctionRef<void(std::uint32_t, float)> handler) {
  for (std::size_t word = 0; word < block_->host_changed.size(); ++word) {
    std::uint64_t bits = block_->host_changed[word].exchange(0);
    while (bits != 0) {
      // Lowest set bit first, so indices rise: bit 3 of word 1 is parameter 64 + 3 = 67.
      const auto index = static_cast<std::uint32_t>(64 * word + std::countr_zero(bits));
      handler(index, block_->host_values[index].load(std::memory_order_relaxed));
      bits &= bits - 1;
    }
  }
}

void UiLink::load(std::span<const float> values) {
  const std::size_t count = std::min(values.size(), block_->count());
  for (std::size_t i = 0; i < count; ++i) {
    block_->ui_values[i].store(values[i], std::memory_order_relaxed);
  }
  // Raised last, so whoever sees the flag also sees the values stored above.
  block_->load.store(true);
}

}  // namespace quillframe
