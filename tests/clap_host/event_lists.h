#pragma once
// The event lists of a process or flush call: an input list the test fills with any events
// (including broken ones), and an output list that records what the plug-in pushes.

#include <array>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "clap/clap_api.h"

namespace quillframe::test {

// A core-space parameter value event that names no note, port, channel or key.
clap_event_param_value_t param_value(clap_id id, double value, std::uint32_t time = 0);

class InputEvents {
 public:
  static constexpr std::size_t MAX_EVENT_BYTES = 256;

  InputEvents();
  InputEvents(const InputEvents&) = delete;
  InputEvents& operator=(const InputEvents&) = delete;

  InputEvents& value(clap_id id, double value, std::uint32_t time = 0);
  InputEvents& add(const clap_event_param_value_t& event);
  InputEvents& modulation(clap_id id, double amount, std::uint32_t time = 0);
  InputEvents& gesture(clap_id id, bool begin, std::uint32_t time = 0);
  InputEvents& note_on(std::int16_t key, std::uint32_t time = 0);
  InputEvents& midi(std::uint32_t time = 0);
  InputEvents& transport(std::uint32_t time = 0);
  // A complete value event whose header claims only `size` bytes: a plug-in that reads past the
  // claimed size would apply it.
  InputEvents& undersized_value(clap_id id, double value, std::uint32_t time, std::uint32_t size);
  // A slot whose get() gives null.
  InputEvents& null_event();
  // Any bytes starting with a header; `header.size` is not checked against them.
  InputEvents& raw(const void* bytes, std::size_t length);

  std::uint32_t size() const { return static_cast<std::uint32_t>(slots_.size()); }
  const clap_input_events_t* clap() const { return &list_; }
  void clear() { slots_.clear(); }

 private:
  struct Slot {
    alignas(8) std::array<std::byte, MAX_EVENT_BYTES> bytes{};
    bool null = false;
  };
  static std::uint32_t CLAP_ABI size_of(const clap_input_events_t* list);
  static const clap_event_header_t* CLAP_ABI get(const clap_input_events_t* list, std::uint32_t index);

  std::vector<std::unique_ptr<Slot>> slots_;
  clap_input_events_t list_;
};

// One pushed event, copied as the plug-in gave it.
struct PushedEvent {
  clap_event_header_t header{};
  std::vector<std::byte> bytes;

  template <class Event>
  std::optional<Event> as() const {
    if (bytes.size() < sizeof(Event)) return std::nullopt;
    Event event;
    std::memcpy(&event, bytes.data(), sizeof(Event));
    return event;
  }
};

class OutputEvents {
 public:
  struct Value {
    clap_id id;
    double value;
    std::uint32_t time;
    bool operator==(const Value&) const = default;
  };

  explicit OutputEvents(bool accept = true);
  OutputEvents(const OutputEvents&) = delete;
  OutputEvents& operator=(const OutputEvents&) = delete;

  bool accept;          // false: every try_push is refused
  std::uint32_t refused = 0;
  std::uint32_t null_pushes = 0;

  const clap_output_events_t* clap() const { return &list_; }
  const std::vector<PushedEvent>& events() const { return events_; }
  std::vector<std::uint16_t> types() const;
  std::vector<Value> values() const;
  void clear();

 private:
  static bool CLAP_ABI try_push(const clap_output_events_t* list, const clap_event_header_t* event);

  std::vector<PushedEvent> events_;
  clap_output_events_t list_;
};

}  // namespace quillframe::test
