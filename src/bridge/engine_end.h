#pragma once
// EngineEnd: the engine end of the bridge, used by exactly one thread at a time (the one that
// owns the plug-in side's link: the audio thread while active). It consumes the message ring,
// keeps its own view of the current values, publishes host values to the editor and holds the
// telemetry tap. Nothing here allocates, locks or waits.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "bridge/engine.h"
#include "bridge/message_ring.h"
#include "bridge/shared_block.h"
#include "bridge/telemetry_tap.h"

namespace quillframe {

class EngineEnd {
 public:
  EngineEnd(std::shared_ptr<SharedBlock> block, RingReceiver receiver,
            std::span<const float> initial, TelemetryTap tap);

  // Delivers the queued messages to `handler(const Message&)`, oldest first. After lost
  // messages it first drops what is queued and hands over a set value for every parameter
  // with the editor's latest value. Returns whether messages had been lost.
  template <class Handler>
  bool drain(Handler&& handler);

  // Adopts a pending bulk load: drops the queued messages and takes every editor value (also
  // into the engine, when one is given). Returns whether there was a load.
  bool take_load(Engine* engine);

  // Records a value that came from the host, for the engine end and the editor.
  void publish_host(std::uint32_t index, float value);

  // The value the engine should start with at activation: the one the next drain would leave,
  // so edits still queued in the ring count. Asked while no drain runs.
  float seed(std::uint32_t index) const;

  std::size_t count() const { return local_.size(); }
  TelemetryTap& telemetry() { return tap_; }
  // Whether an editor reads the telemetry now: asked once per block, before writing it.
  bool telemetry_watched() const {
    return block_->telemetry_readers.load(std::memory_order_relaxed) != 0;
  }

 private:
  // Takes every message queued at the moment of the call, counting the set values, without
  // delivering them.
  void drop_queued();
  void count_taken(const Message& message) {
    if (message.kind == MessageKind::SetValue) ++taken_[message.index];
  }

  std::shared_ptr<SharedBlock> block_;
  RingReceiver receiver_;
  std::vector<float> local_;  // last value from the ring, a resynchronisation or the host
  std::vector<std::uint32_t> taken_;  // set-value messages taken from the ring, per parameter
  TelemetryTap tap_;
};

template <class Handler>
bool EngineEnd::drain(Handler&& handler) {
  const bool overflowed = block_->overflow.exchange(false);
  if (overflowed) {
    drop_queued();
    for (std::uint32_t i = 0; i < local_.size(); ++i) {
      const float value = block_->ui_values[i].load(std::memory_order_relaxed);
      local_[i] = value;
      handler(Message::set_value(i, value));
    }
  }
  auto deliver = [this, &handler](const Message& message) {
    if (message.names_param()) block_->check_index(message.index);
    if (message.kind == MessageKind::SetValue) local_[message.index] = message.value;
    count_taken(message);
    handler(message);
  };
  receiver_.pop_all(deliver);
  return overflowed;
}

}  // namespace quillframe
