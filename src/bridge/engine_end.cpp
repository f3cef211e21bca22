#include "bridge/engine_end.h"

namespace quillframe {

EngineEnd::EngineEnd(std::shared_ptr<SharedBlock> block, RingReceiver receiver,
                     std::span<const float> initial, TelemetryTap tap)
    : block_(std::move(block)), receiver_(std::move(receiver)),
      local_(initial.begin(), initial.end()), tap_(std::move(tap)) {}

bool EngineEnd::take_load(Engine* engine) {
  if (!block_->load.exchange(false)) return false;
  receiver_.discard_queued();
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
  if (block_->load.load()) return block_->ui_values[index].load(std::memory_order_relaxed);
  return local_[index];
}

}  // namespace quillframe
