#pragma once
// Reading host events safely and pushing parameter events to the host: events that are null or
// smaller than their type are never read, and a refused push is dropped.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "clap/clap_api.h"

namespace quillframe {

class ParamIds;
struct ParamSpec;

// The event at index, or null when the list, the event or its size is unusable.
const clap_event_header_t* event_at(const clap_input_events_t* events, std::uint32_t index) noexcept;
std::uint32_t event_count(const clap_input_events_t* events) noexcept;

// A host's 64-bit value as the 32-bit plain value the parameter holds: held to the parameter's
// range while still 64-bit (narrowing a double beyond float's range is undefined), then clamped
// and rounded by its ParamSpec. NaN gives the range's minimum, as ParamSpec::clamp does.
float plain_from_host(const ParamSpec& spec, double value) noexcept;

// For a core-space parameter-value event whose id is known and whose value is finite: the
// parameter's index and the value clamped by its ParamSpec. Nothing for every other event.
std::optional<std::pair<std::uint32_t, float>> param_value(const clap_event_header_t* event,
                                                           const ParamIds& ids,
                                                           std::span<const ParamSpec> params) noexcept;

// Pushes value, gesture-begin and gesture-end events at time 0.
void push_value(const clap_output_events_t* out, std::uint32_t id, double value) noexcept;
void push_gesture(const clap_output_events_t* out, std::uint32_t id, bool begin) noexcept;

}  // namespace quillframe
