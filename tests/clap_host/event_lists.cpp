/*
 * Backs CLAP's C event lists with C++ objects that the static callbacks recover from the list's
 * ctx pointer. On the input side each builder fills a zeroed event struct and hands it to raw(),
 * which copies it into a slot; size_of and get then serve those slots to the plug-in. On the
 * output side try_push copies what the plug-in gives, and types() and values() decode the copies
 * later. Since ctx is the object's own address, a list must stay where it was built for as long as
 * the plug-in may use it.
 */
#include "clap_host/event_lists.h"

#include <cstring>

#include "clap_host/audio_counting.h"

namespace quillframe::test {
namespace {

clap_event_header_t header(std::uint32_t size, std::uint16_t type, std::uint32_t time) {
  return clap_event_header_t{size, time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
}

}  // namespace

clap_event_param_value_t param_value(clap_id id, double value, std::uint32_t time) {
  clap_event_param_value_t event{};
  event.header = header(sizeof event, CLAP_EVENT_PARAM_VALUE, time);
  event.param_id = id;
  event.cookie = nullptr;
  event.note_id = -1;
  event.port_index = -1;
  event.channel = -1;
  event.key = -1;
  event.value = value;
  return event;
}

InputEvents::InputEvents() : list_{this, &InputEvents::size_of, &InputEvents::get} {}

InputEvents& InputEvents::raw(const void* bytes, std::size_t length) {
  // Each slot has its own heap block, so a pointer handed out by get() stays valid when slots_
  // grows, until clear() or the end of the list.
  auto slot = std::make_unique<Slot>();
  // An event longer than 256 bytes is cut here, and a shorter one leaves zeros behind it. The
  // header's size field is copied as it stands and may differ from length.
  std::memcpy(slot->bytes.data(), bytes, length < MAX_EVENT_BYTES ? length : MAX_EVENT_BYTES);
  slots_.push_back(std::move(slot));
  return *this;
}

InputEvents& InputEvents::add(const clap_event_param_value_t& event) { return raw(&event, sizeof event); }

InputEvents& InputEvents::value(clap_id id, double value, std::uint32_t time) {
  return add(param_value(id, value, time));
}

InputEvents& InputEvents::modulation(clap_id id, double amount, std::uint32_t time) {
  clap_event_param_mod_t event{};
  event.header = header(sizeof event, CLAP_EVENT_PARAM_MOD, time);
  event.param_id = id;
  event.note_id = -1;
  event.port_index = -1;
  event.channel = -1;
  event.key = -1;
  event.amount = amount;
  return raw(&event, sizeof event);
}

InputEvents& InputEvents::gesture(clap_id id, bool begin, std::uint32_t time) {
  clap_event_param_gesture_t event{};
  event.header = header(sizeof event, begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END, time);
  event.param_id = id;
  return raw(&event, sizeof event);
}

InputEvents& InputEvents::note_on(std::int16_t key, std::uint32_t time) {
  clap_event_note_t event{};
  event.header = header(sizeof event, CLAP_EVENT_NOTE_ON, time);
  // No note id is given, while port, channel and key are concrete, unlike the parameter events,
  // which leave them at -1.
  event.note_id = -1;
  event.port_index = 0;
  event.channel = 0;
  event.key = key;
  event.velocity = 1.0;
  return raw(&event, sizeof event);
}

InputEvents& InputEvents::midi(std::uint32_t time) {
  clap_event_midi_t event{};
  event.header = header(sizeof event, CLAP_EVENT_MIDI, time);
  event.port_index = 0;
  event.data[0] = 0x90;
  event.data[1] = 60;
  event.data[2] = 100;
  return raw(&event, sizeof event);
}

InputEvents& InputEvents::transport(std::uint32_t time) {
  clap_event_transport_t event{};
  event.header = header(sizeof event, CLAP_EVENT_TRANSPORT, time);
  event.tempo = 120.0;
  return raw(&event, sizeof event);
}

InputEvents& InputEvents::undersized_value(clap_id id, double value, std::uint32_t time, std::uint32_t size) {
  clap_event_param_value_t event = param_value(id, value, time);
  // Just the header's claim changes. add() still copies sizeof event bytes, so the id and value
  // remain readable behind the short header.
  event.header.size = size;
  return add(event);
}

InputEvents& InputEvents::null_event() {
  auto slot = std::make_unique<Slot>();
  slot->null = true;
  slots_.push_back(std::move(slot));
  return *this;
}

std::uint32_t CLAP_ABI InputEvents::size_of(const clap_input_events_t* list) {
  return static_cast<const InputEvents*>(list->ctx)->size();
}

const clap_event_header_t* CLAP_ABI InputEvents::get(const clap_input_events_t* list, std::uint32_t index) {
  const auto* self = static_cast<const InputEvents*>(list->ctx);
  // An index past the end and a null slot look the same to the caller, but a null slot still
  // counts in size().
  if (index >= self->slots_.size() || self->slots_[index]->null) return nullptr;
  return reinterpret_cast<const clap_event_header_t*>(self->slots_[index]->bytes.data());
}

OutputEvents::OutputEvents(bool accept_pushes)
    : accept(accept_pushes), list_{this, &OutputEvents::try_push} {
  // Room for 256 records keeps the vector from regrowing in ordinary use. Each record's byte
  // buffer is still allocated on its own in try_push.
  events_.reserve(256);
}

bool CLAP_ABI OutputEvents::try_push(const clap_output_events_t* list, const clap_event_header_t* event) {
  // Declared first and so destroyed last: the record's allocations, any growth of events_ and the
  // clean-up of locals all happen while counting is paused.
  CountingPause host_bookkeeping;
  auto* self = static_cast<OutputEvents*>(list->ctx);
  // Null is tested before accept, so a null push counts in null_pushes even while the list is
  // refusing.
  if (!event) {
    ++self->null_pushes;
    return false;
  }
  if (!self->accept) {
    ++self->refused;
    return false;
  }
  PushedEvent pushed;
  pushed.header = *event;
  // The copied length is clamped between the header's size and 4096. A claimed size of 4 still
  // copies a whole header, and a claimed 10000 copies 4096 bytes; pushed.header keeps the size as
  // claimed.
  const std::uint32_t size = event->size < sizeof *event ? sizeof *event : event->size;
  pushed.bytes.resize(size < 4096 ? size : 4096);
  std::memcpy(pushed.bytes.data(), event, pushed.bytes.size());
  self->events_.push_back(std::move(pushed));
  return true;
}

std::vector<std::uint16_t> OutputEvents::types() const {
  std::vector<std::uint16_t> types;
  for (const auto& event : events_) types.push_back(event.header.type);
  return types;
}

std::vector<OutputEvents::Value> OutputEvents::values() const {
  std::vector<Value> values;
  for (const auto& event : events_) {
    if (event.header.type != CLAP_EVENT_PARAM_VALUE) continue;
    // as() gives nothing when fewer bytes were recorded than a full value event needs, so such an
    // event is left out here though types() still lists it.
    if (auto value = event.as<clap_event_param_value_t>())
      values.push_back(Value{value->param_id, value->value, value->header.time});
  }
  return values;
}

// accept keeps its setting, so a refusing list goes on refusing after a clear.
void OutputEvents::clear() {
  events_.clear();
  refused = 0;
  null_pushes = 0;
}

}  // namespace quillframe::test
