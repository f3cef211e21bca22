#include "bridge/engine_end.h"

namespace quillframe {

EngineEnd::EngineEnd(std::shared_ptr<SharedBlock> block, RingReceiver receiver,
                     std::span<const float> initial, TelemetryTap tap)
    : block_(std::move(block)), receiver_(std::move(receiver)),
      local_(initial.begin(), initial.end()), taken_(initial.size(), 0), tap_(std::move(tap)) {}

void EngineEnd::drop_queued() {
  auto count = [this](const Message& message) {
    if (message.names_param()) block_->check_index(message.index);
    count_taken(message);
  };
  receiver_.pop_all(count);
}

bool EngineEnd::take_load(Engine* engine) {
  if (!block_->load.exchange(false)) return false;
  drop_queued();
  for (std::uint32_t i = 0; i < local_.size(); ++i) {
    const float value = block_->ui_values[i].load(std::memory_order_relaxed);
    local_[i] = value;
    if (engine) engine->set_param(i, value);
  }
  return true;
}

void EngineEnd::publish_host(std::uint32_t index, float value) {
  block_->check_index(index);
  local_[index] = value;
  block_->host_values[index].store(value, std::memory_order_relaxed);
  block_->host_changed[index / 64].fetch_or(std::uint64_t{1} << (index % 64));
}

float EngineEnd::seed(std::uint32_t index) const {
  block_->check_index(index);
  // After a load or a lost message the next drain takes every editor value; otherwise a value
  // still queued for this parameter is the editor's latest, which the editor stored when it sent.
  const bool queued = block_->ui_queued[index].load(std::memory_order_relaxed) != taken_[index];
  if (block_->load.load() || block_->overflow.load() || queued) {
    return block_->ui_values[index].load(std::memory_order_relaxed);
  }
  return local_[index];
}

}  // namespace quillframe
