/*
 * Gives both ends the same SharedBlock and splits the two channels between them: ring sender and
 * telemetry reader to the editor, ring receiver and tap to the engine.
 */
#include "bridge/bridge.h"

#include "bridge/telemetry.h"

namespace quillframe {

Bridge bridge_with_frame(std::span<const float> initial, std::size_t capacity,
                         std::size_t frame_size) {
  Telemetry telemetry = telemetry_with_frame(frame_size);
  auto block = std::make_shared<SharedBlock>(initial);
  Ring ring = make_ring(capacity);
  return Bridge{UiLink(block, std::move(ring.sender), std::move(telemetry.reader)),
                EngineEnd(block, std::move(ring.receiver), initial, std::move(telemetry.tap))};
}

}  // namespace quillframe
