#pragma once
// An engine link for editor tests: it records what the editor sends and loads, and hands over
// host changes the test queues.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "bridge/engine_link.h"

namespace quillframe::testing {

struct LinkRecord {
  std::vector<Message> sent;
  std::vector<std::vector<float>> loads;
  std::vector<std::pair<std::uint32_t, float>> host_changes;  // handed over by the next poll
  int telemetry_readers = 0;  // editors that said they read the telemetry, less those that stopped
};

class FakeLink final : public EngineLink {
 public:
  explicit FakeLink(std::shared_ptr<LinkRecord> record) : record_(std::move(record)) {}

  void send(const Message& message) override { record_->sent.push_back(message); }
  void poll_host(FunctionRef<void(std::uint32_t, float)> handler) override {
    const auto changes = std::exchange(record_->host_changes, {});
    for (const auto& [index, value] : changes) handler(index, value);
  }
  void load(std::span<const float> values) override { record_->loads.emplace_back(values.begin(), values.end()); }
  TelemetryReader* telemetry() override { return nullptr; }
  void watch_telemetry(bool on) override { record_->telemetry_readers += on ? 1 : -1; }

 private:
  std::shared_ptr<LinkRecord> record_;
};

}  // namespace quillframe::testing
