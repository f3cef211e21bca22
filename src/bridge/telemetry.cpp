/*
 * Allocates the zeroed telemetry words and sets up a writer and a reader that share that one
 * array.
 */
#include "bridge/telemetry.h"

#include <string>

#include "base/diagnostic.h"
#include "bridge/telemetry_words.h"

namespace quillframe {

Telemetry telemetry_with_frame(std::size_t frame_size) {
  if (frame_size > MAX_FRAME) {
    stop("a frame of " + std::to_string(frame_size) + " words is over MAX_FRAME");
  }
  auto words = std::make_shared<WordArray>(telemetry_words::words_for_frame(frame_size));
  // Must come before the tap and reader are built: both take their frame size from this word.
  words->store(telemetry_words::FRAME_SIZE, static_cast<std::uint32_t>(frame_size));
  TelemetryTap tap(words, 0);
  TelemetryReader reader = TelemetryReader::over(words, 0);
  return Telemetry{std::move(words), std::move(tap), std::move(reader)};
}

}  // namespace quillframe
