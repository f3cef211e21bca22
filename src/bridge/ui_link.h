#pragma once
// UiLink: the editor end of the bridge (main thread): the producer end of the message ring,
// the editor's side of the shared values, and the telemetry reader.

#include <memory>

#include "bridge/engine_link.h"
#include "bridge/message_ring.h"
#include "bridge/shared_block.h"
#include "bridge/telemetry_reader.h"

namespace quillframe {

class UiLink final : public EngineLink {
 public:
  UiLink(std::shared_ptr<SharedBlock> block, RingSender sender, TelemetryReader reader);

  // A set value is stored into the shared values first, so it survives a full ring; a message
  // the ring cannot take is lost and flagged, and the engine end then resends every value.
  void send(const Message& message) override;
  void poll_host(FunctionRef<void(std::uint32_t, float)> handler) override;
  // Copies the first min(values, parameters) values; nothing goes through the ring.
  void load(std::span<const float> values) override;
  TelemetryReader* telemetry() override { return &reader_; }
  void watch_telemetry(bool on) override;

 private:
  std::shared_ptr<SharedBlock> block_;
  RingSender sender_;
  TelemetryReader reader_;
};

}  // namespace quillframe
