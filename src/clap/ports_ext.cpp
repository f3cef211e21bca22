// "clap.audio-ports", "clap.note-ports", "clap.latency" and "clap.tail": one stereo main port
// each way, which may be processed in place, no note ports, no latency and no tail (the crusher
// holds no sound past its input).

#include <cstring>

#include "clap/clap_api_state.h"
#include "clap/extensions.h"
#include "clap/instance.h"

namespace quillframe {
namespace {

std::uint32_t audio_port_count(const clap_plugin_t* plugin, bool) noexcept {
  return Instance::main_side(plugin, "audio_ports.count") ? 1 : 0;
}

bool audio_port_get(const clap_plugin_t* plugin, std::uint32_t index, bool,
                    clap_audio_port_info_t* info) noexcept {
  auto* self = Instance::main_side(plugin, "audio_ports.get");
  if (!self) return false;
  if (!info || index != 0) {
    self->reporter().refuse("audio_ports.get", info ? "no such port" : "null info");
    return false;
  }
  *info = {};
  info->id = 0;
  std::strncpy(info->name, "main", sizeof(info->name) - 1);
  info->flags = CLAP_AUDIO_PORT_IS_MAIN;
  info->channel_count = 2;
  info->port_type = CLAP_PORT_STEREO;
  info->in_place_pair = 0;
  return true;
}

// No note ports and no latency whatever the call; the guard still logs a call the host should
// not have made.
std::uint32_t note_port_count(const clap_plugin_t* plugin, bool) noexcept {
  Instance::main_side(plugin, "note_ports.count");
  return 0;
}

bool note_port_get(const clap_plugin_t* plugin, std::uint32_t, bool,
                   clap_note_port_info_t*) noexcept {
  if (auto* self = Instance::main_side(plugin, "note_ports.get")) self->reporter().refuse("note_ports.get", "no note ports");
  return false;
}

std::uint32_t latency_get(const clap_plugin_t* plugin) noexcept {
  Instance::main_side(plugin, "latency.get");
  return 0;
}

// Asked from either thread, so nothing is logged: the audio thread must not allocate.
std::uint32_t tail_get(const clap_plugin_t*) noexcept { return 0; }

constexpr clap_plugin_audio_ports_t AUDIO_PORTS = {audio_port_count, audio_port_get};
constexpr clap_plugin_note_ports_t NOTE_PORTS = {note_port_count, note_port_get};
constexpr clap_plugin_latency_t LATENCY = {latency_get};
constexpr clap_abi::PluginTail TAIL = {tail_get};

}  // namespace

const clap_plugin_audio_ports_t* audio_ports_extension() { return &AUDIO_PORTS; }
const clap_plugin_note_ports_t* note_ports_extension() { return &NOTE_PORTS; }
const clap_plugin_latency_t* latency_extension() { return &LATENCY; }
const clap_abi::PluginTail* tail_extension() { return &TAIL; }

}  // namespace quillframe
