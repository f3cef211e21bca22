#pragma once
// Link: the plug-in end of the bridge. It travels with whichever side may talk to the host
// (the main thread while inactive, the processor while active) and turns what the editor
// posted into engine changes and host parameter events.

#include <cstdint>
#include <span>
#include <vector>

#include "bridge/engine_end.h"
#include "clap/clap_api.h"

namespace quillframe {

class Engine;
struct ParamSpec;

class Link {
 public:
  explicit Link(EngineEnd end);

  // Drains the editor's messages. With an engine (the audio-thread form) values also reach the
  // engine; without one (the main-thread form) they only become host events. After a bulk load
  // or a lost message every open gesture is closed.
  void ui_to_host(std::span<const ParamSpec> params, const clap_output_events_t* out,
                  Engine* engine) noexcept;

  EngineEnd& end() { return end_; }

 private:
  EngineEnd end_;
  std::vector<std::uint8_t> gesture_open_;  // one flag per parameter, sized once
};

}  // namespace quillframe
