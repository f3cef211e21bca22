/*
 * Replays the editor's queued messages in order as host events, setting a value in the engine
 * first when there is one. One flag per parameter remembers whether the host was told of an open
 * gesture, so begins and ends reach it in pairs.
 */
#include "clap/link.h"

#include "bridge/engine.h"
#include "clap/event_io.h"
#include "model/param.h"

namespace quillframe {

Link::Link(EngineEnd end) : end_(std::move(end)), gesture_open_(end_.count(), 0) {}

void Link::ui_to_host(std::span<const ParamSpec> params, const clap_output_events_t* out,
                      Engine* engine) noexcept {
  const bool loaded = end_.take_load(engine);
  const bool overflowed = end_.drain([&](const Message& message) {
    if (message.index >= params.size() || message.index >= gesture_open_.size()) return;
    const std::uint32_t id = params[message.index].id_value();
    switch (message.kind) {
      case MessageKind::SetValue:
        if (engine) engine->set_param(message.index, message.value);
        push_value(out, id, message.value);
        break;
      case MessageKind::GestureBegin:
        // Begin, begin, end reaches the host as one begin and one end; an end with no begin is
        // dropped too.
        if (!gesture_open_[message.index]) {
          gesture_open_[message.index] = 1;
          push_gesture(out, id, true);
        }
        break;
      case MessageKind::GestureEnd:
        if (gesture_open_[message.index]) {
          gesture_open_[message.index] = 0;
          push_gesture(out, id, false);
        }
        break;
      default:
        break;  // page shown, preset loaded: nothing for the host
    }
  });
  // The end of an open gesture may be among the lost messages, and the host would then see the
  // parameter held indefinitely.
  if (!loaded && !overflowed) return;
  for (std::size_t i = 0; i < gesture_open_.size() && i < params.size(); ++i) {
    if (!gesture_open_[i]) continue;
    gesture_open_[i] = 0;
    push_gesture(out, params[i].id_value(), false);
  }
}

}  // namespace quillframe
