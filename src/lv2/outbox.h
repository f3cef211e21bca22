#pragma once
// Outbox: the editor's own edits on their way to an LV2 host. The host owns the control ports,
// so an open editor's value changes and gesture boundaries must reach it through the UI's port
// writes; OutboxLink copies them here while an editor is attached, beside the bridge that also
// takes them to the engine. Main thread only.

#include <memory>
#include <vector>

#include "bridge/engine_link.h"

namespace quillframe::lv2 {

struct Outbox {
  bool recording = false;
  std::vector<Message> messages;
};

class OutboxLink final : public EngineLink {
 public:
  OutboxLink(std::unique_ptr<EngineLink> inner, std::shared_ptr<Outbox> outbox)
      : inner_(std::move(inner)), outbox_(std::move(outbox)) {}

  void send(const Message& message) override {
    inner_->send(message);
    if (outbox_->recording && message.names_param()) outbox_->messages.push_back(message);
  }
  void poll_host(FunctionRef<void(std::uint32_t, float)> handler) override { inner_->poll_host(handler); }
  void load(std::span<const float> values) override { inner_->load(values); }
  TelemetryReader* telemetry() override { return inner_->telemetry(); }
  void watch_telemetry(bool on) override { inner_->watch_telemetry(on); }

 private:
  std::unique_ptr<EngineLink> inner_;
  std::shared_ptr<Outbox> outbox_;
};

}  // namespace quillframe::lv2
