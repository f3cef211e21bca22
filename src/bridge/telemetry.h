#pragma once
// telemetry_with_frame: the telemetry words for an engine frame of `frame_size` words, with
// the tap that writes them and the reader that reads them.

#include <cstddef>
#include <memory>

#include "bridge/telemetry_reader.h"
#include "bridge/telemetry_tap.h"
#include "bridge/word_array.h"

namespace quillframe {

struct Telemetry {
  std::shared_ptr<WordArray> words;
  TelemetryTap tap;
  TelemetryReader reader;
};

// A frame size over MAX_FRAME is a programming error and stops the program.
Telemetry telemetry_with_frame(std::size_t frame_size);

}  // namespace quillframe
