// "clap.params": the parameter table for the host, values read back from the editor's model,
// texts both ways, and the flush that moves values when no block runs.

#include <algorithm>
#include <cstring>
#include <string>

#include "base/utf8.h"
#include "clap/event_io.h"
#include "clap/extensions.h"
#include "clap/instance.h"
#include "model/param.h"

namespace quillframe {
namespace {

// The index for a host id, refusing unknown ids with a log line.
std::optional<std::uint32_t> index_for(Instance& self, const char* call, clap_id id) {
  auto index = self.shared()->ids.index(id);
  if (!index) self.reporter().refuse(call, "unknown parameter id " + std::to_string(id));
  return index;
}

std::uint32_t count(const clap_plugin_t* plugin) noexcept {
  auto* self = Instance::main_side(plugin, "params.count");
  if (!self) return 0;
  return static_cast<std::uint32_t>(self->record().params.size());
}

bool get_info(const clap_plugin_t* plugin, std::uint32_t index, clap_param_info_t* info) noexcept {
  auto* self = Instance::main_side(plugin, "params.get_info");
  if (!self) return false;
  const auto params = self->record().params;
  // A null info and a bad index share this exit; the log text tells them apart.
  if (!info || index >= params.size()) {
    self->reporter().refuse("params.get_info", info ? "no parameter at that index" : "null info");
    return false;
  }
  const ParamSpec& spec = params[index];
  *info = {};
  info->id = spec.id_value();
  // A discrete parameter is marked both stepped and enum. The next line adds exactly one of two
  // flags: automatable, or hidden for a parameter the host may not automate.
  info->flags = spec.is_discrete() ? CLAP_PARAM_IS_STEPPED | clap_abi::PARAM_IS_ENUM : 0;
  info->flags |= spec.automatable ? CLAP_PARAM_IS_AUTOMATABLE : CLAP_PARAM_IS_HIDDEN;
  info->cookie = nullptr;
  // One byte of the field is kept back. The struct was zeroed above, so the byte after the copied
  // name is already the terminator that memcpy does not write.
  const std::string_view name = utf8_cut(spec.name, sizeof(info->name) - 1);
  std::memcpy(info->name, name.data(), name.size());
  info->module[0] = '\0';
  info->min_value = spec.min;
  info->max_value = spec.max;
  info->default_value = spec.default_value;
  return true;
}

bool get_value(const clap_plugin_t* plugin, clap_id id, double* value) noexcept {
  auto* self = Instance::main_side(plugin, "params.get_value");
  if (!self) return false;
  if (!value) {
    self->reporter().misuse("params.get_value", "null value");
    return false;
  }
  auto index = index_for(*self, "params.get_value", id);
  if (!index) return false;
  // The borrow lasts until the return, so the pump and the read work on the same state. Pumping
  // first takes in what the host has sent; without it the host could read back a value older than
  // its own last change.
  auto editor = self->borrow_editor();
  if (!editor) {
    self->reporter().refuse("params.get_value", "editor state is busy");
    return false;
  }
  (*editor)->pump();
  *value = (*editor)->model().value(*index);
  return true;
}

bool value_to_text(const clap_plugin_t* plugin, clap_id id, double value, char* buffer,
                   std::uint32_t capacity) noexcept {
  auto* self = Instance::main_side(plugin, "params.value_to_text");
  if (!self) return false;
  // Refusing a capacity of 0 here also keeps capacity - 1 below from wrapping round to a huge
  // length.
  if (!buffer || capacity == 0) {
    self->reporter().refuse("params.value_to_text", "no room for the text");
    return false;
  }
  auto index = index_for(*self, "params.value_to_text", id);
  if (!index) return false;
  // Formatting builds strings and may throw. The function is noexcept, so an exception that got
  // out would end the host process; it becomes false instead.
  try {
    const ParamSpec& spec = self->record().params[*index];
    const std::string text = spec.format(plain_from_host(spec, value));
    // A long text is shortened and still counts as success: with a capacity of 8, a text of 10
    // bytes keeps 7 and the terminator.
    const std::size_t length = std::min<std::size_t>(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return true;
  } catch (...) {
    return false;
  }
}

bool text_to_value(const clap_plugin_t* plugin, clap_id id, const char* text,
                   double* value) noexcept {
  auto* self = Instance::main_side(plugin, "params.text_to_value");
  if (!self) return false;
  if (!text || !value) {
    self->reporter().misuse("params.text_to_value", "null argument");
    return false;
  }
  auto index = index_for(*self, "params.text_to_value", id);
  if (!index) return false;
  const std::string_view view(text);
  if (!is_valid_utf8(view)) {
    self->reporter().refuse("params.text_to_value", "the text is not valid UTF-8");
    return false;
  }
  auto parsed = self->record().params[*index].parse(view);
  // Text the parameter cannot parse gives false without a log line, and the host's value is left
  // unwritten.
  if (!parsed) return false;
  *value = *parsed;
  return true;
}

void flush(const clap_plugin_t* plugin, const clap_input_events_t* in,
           const clap_output_events_t* out) noexcept {
  // While active a flush belongs to the audio side (refused while a block is being
  // processed); otherwise to the main thread.
  auto* self = Instance::from(plugin);
  // The instance is fetched without the main-thread guard, which would turn away a flush made on
  // the audio thread.
  if (self && self->initialised() && self->active()) {
    // The use is held until the end of this if and then releases the processor. When none is
    // granted, the flush does nothing and its events are not read.
    if (auto processor = self->audio_side()) processor->flush(in, out);
    return;
  }
  // From here on the call must be on the main thread, so the instance is fetched again through the
  // guard, which also logs a refusal.
  self = Instance::main_side(plugin, "params.flush");
  if (!self) return;
  MainThread& main = *self->main();
  if (main.link) {
    // The editor's waiting edits go out to the host before its incoming events are read. No engine
    // is passed, because none is running.
    main.link->ui_to_host(self->record().params, out, nullptr);
    const std::uint32_t total = event_count(in);
    for (std::uint32_t i = 0; i < total; ++i) {
      // An event that yields no parameter value is passed over, and the rest are still read.
      if (auto v = param_value(event_at(in, i), self->shared()->ids, self->record().params))
        main.link->end().publish_host(v->first, v->second);
    }
  }
  // Done after the loop, so that the values just published reach the editor's model within this
  // flush.
  self->pump_editor();
}

// Filled by position: the order must stay that of the fields in clap_plugin_params_t.
constexpr clap_plugin_params_t PARAMS_EXTENSION = {count, get_info, get_value, value_to_text,
                                                   text_to_value, flush};

}  // namespace

const clap_plugin_params_t* params_extension() { return &PARAMS_EXTENSION; }

}  // namespace quillframe
