#pragma once
// bridge_with_frame: builds the bridge between the editor and the engine (shared values, the
// message ring, the telemetry words) and returns its two ends, both starting from `initial`.

#include <cstddef>
#include <span>

#include "bridge/engine_end.h"
#include "bridge/ui_link.h"

namespace quillframe {

struct Bridge {
  UiLink ui;
  EngineEnd engine;
};

// `capacity` messages fit in the ring; `frame_size` is the engine frame in words, at most
// MAX_FRAME (a larger one is a programming error and stops the program).
Bridge bridge_with_frame(std::span<const float> initial, std::size_t capacity,
                         std::size_t frame_size);

}  // namespace quillframe
