#pragma once
// EngineLink: what the editor sees of the engine: it posts messages, collects the values the
// host changed, replaces all values at once, and reads the telemetry. Main thread only.

#include <cstdint>
#include <span>

#include "bridge/function_ref.h"
#include "bridge/message.h"

namespace quillframe {

class TelemetryReader;

class EngineLink {
 public:
  virtual ~EngineLink() = default;

  virtual void send(const Message& message) = 0;
  // Hands every value the host changed since the last call to `handler` as (index, value).
  virtual void poll_host(FunctionRef<void(std::uint32_t, float)> handler) = 0;
  // Replaces all values at once (after a state or preset load).
  virtual void load(std::span<const float> values) = 0;
  // The telemetry reader, or null when the link has none.
  virtual TelemetryReader* telemetry() = 0;
  // An editor starts (true) or stops (false) reading the telemetry. The engine end writes
  // telemetry only while at least one reads it: nobody pays for readings nobody sees.
  virtual void watch_telemetry(bool on) = 0;
};

}  // namespace quillframe
