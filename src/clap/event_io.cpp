/*
 * Translates between the host's raw events and parameter values. Incoming, event_count and
 * event_at read the host's list, and param_value vets one event, looks up its index in ParamIds
 * and clamps through plain_from_host. Outgoing, push_value and push_gesture build an event on the
 * stack and offer it to the host.
 */
#include "clap/event_io.h"

#include <cmath>

#include "base/numeric.h"
#include "clap/param_ids.h"
#include "model/param.h"

namespace quillframe {

float plain_from_host(const ParamSpec& spec, double value) noexcept {
  // With a range of 0 to 1, a host value of 1e300 becomes 1.0 here, before the cast to float.
  const double held = nan_clamp(value, static_cast<double>(spec.min), static_cast<double>(spec.max));
  return spec.clamp(static_cast<float>(held));
}

std::uint32_t event_count(const clap_input_events_t* events) noexcept {
  if (!events || !events->size) return 0;
  return events->size(events);
}

const clap_event_header_t* event_at(const clap_input_events_t* events, std::uint32_t index) noexcept {
  if (!events || !events->get) return nullptr;
  const clap_event_header_t* header = events->get(events, index);
  if (!header || header->size < sizeof(clap_event_header_t)) return nullptr;
  return header;
}

std::optional<std::pair<std::uint32_t, float>> param_value(const clap_event_header_t* event,
                                                           const ParamIds& ids,
                                                           std::span<const ParamSpec> params) noexcept {
  // Type numbers have meaning only within their event space, and the size must cover the whole
  // value event before the cast below.
  if (!event || event->space_id != CLAP_CORE_EVENT_SPACE_ID || event->type != CLAP_EVENT_PARAM_VALUE ||
      event->size < sizeof(clap_event_param_value_t))
    return std::nullopt;
  const auto* value_event = reinterpret_cast<const clap_event_param_value_t*>(event);
  // Clamping would turn an infinity into a range end and NaN into the minimum, so both are dropped
  // first.
  if (!std::isfinite(value_event->value)) return std::nullopt;
  const auto index = ids.index(value_event->param_id);
  if (!index || *index >= params.size()) return std::nullopt;
  return std::pair{*index, plain_from_host(params[*index], value_event->value)};
}

void push_value(const clap_output_events_t* out, std::uint32_t id, double value) noexcept {
  if (!out || !out->try_push) return;
  clap_event_param_value_t event{};
  event.header = {sizeof(event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
  event.param_id = id;
  event.cookie = nullptr;
  // In CLAP, -1 matches any note, port, channel or key: the value is for the whole parameter.
  event.note_id = -1;
  event.port_index = -1;
  event.channel = -1;
  event.key = -1;
  event.value = value;
  out->try_push(out, &event.header);
}

void push_gesture(const clap_output_events_t* out, std::uint32_t id, bool begin) noexcept {
  if (!out || !out->try_push) return;
  clap_event_param_gesture_t event{};
  event.header = {sizeof(event), 0, CLAP_CORE_EVENT_SPACE_ID,
                  static_cast<std::uint16_t>(begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                   : CLAP_EVENT_PARAM_GESTURE_END),
                  0};
  event.param_id = id;
  out->try_push(out, &event.header);
}

}  // namespace quillframe
