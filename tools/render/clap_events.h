#pragma once
// Event lists for the CLAP calls the offline host makes: a fixed list of parameter values in,
// and an outgoing list that accepts and drops what the plug-in reports.

#include <span>
#include <vector>

#include "clap/clap_api.h"
#include "param_settings.h"

namespace quenbury::render {

class InputEvents {
 public:
  // Core-space value events at sample time 0, not tied to a note.
  explicit InputEvents(std::span<const ParamValue> values = {});
  InputEvents(const InputEvents&) = delete;
  InputEvents& operator=(const InputEvents&) = delete;
  const clap_input_events_t* clap() const { return &list_; }

 private:
  std::vector<clap_event_param_value_t> events_;
  clap_input_events_t list_;
};

class DroppingOutputEvents {
 public:
  DroppingOutputEvents();
  DroppingOutputEvents(const DroppingOutputEvents&) = delete;
  DroppingOutputEvents& operator=(const DroppingOutputEvents&) = delete;
  const clap_output_events_t* clap() const { return &list_; }

 private:
  clap_output_events_t list_;
};

}  // namespace quenbury::render
