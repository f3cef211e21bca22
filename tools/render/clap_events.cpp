/*
 * Wraps parameter values and an output sink in the C structs a CLAP plug-in reads. The InputEvents
 * constructor copies the values into events_ and points ctx at the object, which is how its
 * captureless lambdas get back to it. An object must therefore stay at its address while the
 * plug-in can use its list.
 */
#include "clap_events.h"

namespace quenbury::render {

InputEvents::InputEvents(std::span<const ParamValue> values) {
  for (const auto& value : values) {
    clap_event_param_value_t event{};
    event.header.size = sizeof event;
    event.header.time = 0;
    event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    event.header.type = CLAP_EVENT_PARAM_VALUE;
    event.header.flags = 0;
    event.param_id = value.id;
    event.cookie = nullptr;
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value.value;
    events_.push_back(event);
  }
  list_.ctx = this;
  list_.size = [](const clap_input_events_t* list) {
    return static_cast<uint32_t>(static_cast<const InputEvents*>(list->ctx)->events_.size());
  };
  list_.get = [](const clap_input_events_t* list, uint32_t index) -> const clap_event_header_t* {
    const auto& events = static_cast<const InputEvents*>(list->ctx)->events_;
    // The pointer leads into events_, which does not change after construction, so it holds for
    // the object's life.
    return index < events.size() ? &events[index].header : nullptr;
  };
}

DroppingOutputEvents::DroppingOutputEvents() {
  list_.ctx = this;
  list_.try_push = [](const clap_output_events_t*, const clap_event_header_t*) { return true; };
}

}  // namespace quenbury::render
