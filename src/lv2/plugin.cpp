/*
 * Runs one plug-in instance: it is built from the product record, fed by the host's ports and
 * processed block by block, and its state is saved and restored as one blob. The audio side
 * touches the engine and the port pointers, while save and restore work on the borrowed editor
 * state. The two sides meet in the bridge end, the atomic flags and the log's flags. In each block
 * a queued state load comes first, then the control ports, then the audio.
 */
#include "lv2/plugin.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string>

#include <lv2/atom/atom.h>

#include "base/diagnostic.h"
#include "base/float_mode.h"
#include "bridge/engine.h"
#include "clap/event_io.h"
#include "clap/state_blob.h"
#include "lv2/features.h"
#include "lv2/names.h"
#include "model/param.h"
#include "presets/preset_store.h"

namespace quillframe::lv2 {
namespace {

// Held in tag_ while the instance lives; from compares against it, and the destructor overwrites
// it with 0, so the constant must not be 0.
constexpr std::uint64_t TAG = 0x514c'4656'3250'4c47ull;
constexpr std::size_t MAX_CHANNELS = 2;

std::unique_ptr<EngineLink> wrap_in_outbox(std::unique_ptr<EngineLink> link, void* context) {
  // The context points to the shared_ptr itself. Copying it makes the link a co-owner of the same
  // Outbox that the Plugin holds, so instantiate may move its own pointer away afterwards.
  return std::make_unique<OutboxLink>(std::move(link), *static_cast<std::shared_ptr<Outbox>*>(context));
}

// Comparing bits lets a NaN match itself, so a port stuck on one is not handled anew in each
// block. With == it would always look changed. In return, 0.0 and -0.0 count as different.
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

}  // namespace

Plugin* Plugin::instantiate(const ProductRecord& record, double sample_rate, const LV2_Feature* const* features) {
  // Made ahead of the instance, so that failures which leave no Plugin behind can still be
  // reported.
  const Log log(record.id, features);
  const auto* map = static_cast<const LV2_URID_Map*>(feature(features, LV2_URID__map));
  if (!map || !map->map) {
    log.error("instantiate", "the host offers no urid:map, which the plug-in requires");
    return nullptr;
  }
  // The engine runs at the rate as a 32-bit float, which must be finite and above zero.
  if (!(std::isfinite(sample_rate) && sample_rate > 0 && sample_rate <= std::numeric_limits<float>::max())) {
    log.error("instantiate", "the sample rate must be a finite number above zero");
    return nullptr;
  }
  try {
    auto ids = ParamIds::make(record.params);
    if (!ids) {
      // The detailed reason goes to the diagnostic output; the host's log only gets a line
      // pointing there.
      write_diagnostic(record.id, ids.error());
      log.error("instantiate", "invalid parameter table (details on stderr)");
      return nullptr;
    }
    auto outbox = std::make_shared<Outbox>();
    InstanceEditor built = instance_editor(record, wrap_in_outbox, &outbox);
    // Without a store (no home folder) the editor works without presets.
    if (std::unique_ptr<PresetStore> store = record.preset_store ? record.preset_store() : nullptr)
      built.editor.set_presets(std::move(store), record.factory_presets);
    return new Plugin(record, static_cast<float>(sample_rate), map, features, std::move(ids.value()),
                      std::move(outbox), std::move(built.editor), std::move(built.engine));
  } catch (const std::exception& error) {
    log.error("instantiate", error.what());
    return nullptr;
  }
}

// Expects a map with a non-null function, which instantiate has checked. Members are initialised
// in the order the class declares them, so a new one that depends on another must be declared
// after it.
Plugin::Plugin(const ProductRecord& record, float sample_rate, const LV2_URID_Map* map,
               const LV2_Feature* const* features, ParamIds ids, std::shared_ptr<Outbox> outbox,
               EditorState editor, EngineEnd end)
    : tag_(TAG),
      record_(record),
      log_(record.id, features),
      map_(map),
      state_key_(map->map(map->handle, state_key_uri(record).c_str())),
      chunk_type_(map->map(map->handle, LV2_ATOM__Chunk)),
      ids_(std::move(ids)),
      outbox_(std::move(outbox)),
      editor_(SharedCell<EditorState>::make(std::move(editor))),
      end_(std::move(end)),
      engine_(record.make_engine(sample_rate)),
      controls_(record.params.size(), nullptr),
      port_seen_(record.params.size(), 0.0f) {
  // Until a port says otherwise, each parameter has the value the engine starts with.
  for (std::uint32_t i = 0; i < port_seen_.size(); ++i) {
    // As the engine gets the same value, a port whose first reading has exactly these bits needs
    // no further work and is skipped in take_control_ports.
    port_seen_[i] = end_.seed(i);
    engine_->set_param(i, port_seen_[i]);
  }
  engine_->reset();
}

Plugin::~Plugin() { tag_ = 0; }

Plugin* Plugin::from(void* handle) noexcept {
  auto* self = static_cast<Plugin*>(handle);
  return self && self->tag_ == TAG ? self : nullptr;
}

void Plugin::connect_port(std::uint32_t port, void* data) noexcept {
  if (port < FIRST_CONTROL) {
    // Ports 0 to 3 index audio_ directly, so its size must match FIRST_CONTROL. Null is stored
    // too, and run deals with it; ports past the last parameter are ignored.
    audio_[port] = static_cast<float*>(data);
  } else if (auto index = param_of_port(port, controls_.size())) {
    controls_[*index] = static_cast<const float*>(data);
  }
}

void Plugin::activate() noexcept {
  log_.report_flagged();
  engine_->reset();
}

void Plugin::deactivate() noexcept { log_.report_flagged(); }

// The host owns the control ports, so the editor's own edits reach the engine only as the
// port writes the host makes of them (and as the host records them); a state load, which the
// host does not see, goes straight in.
void Plugin::take_editor_messages() noexcept {
  end_.take_load(engine_.get());
  // The handler ignores each message, so a turned knob reaches the engine only when its port value
  // changes.
  end_.drain([](const Message&) {});
}

void Plugin::take_control_ports() noexcept {
  // Reads and clears the request in one step, so a restore that lands after this point is kept for
  // the next block.
  const bool resync = resync_ports_.exchange(false, std::memory_order_acquire);
  const bool publish = resync || !editor_attached_.load(std::memory_order_relaxed);
  for (std::uint32_t i = 0; i < controls_.size(); ++i) {
    const float* port = controls_[i];
    if (!port) {
      log_.flag(AudioRefusal::ControlNotConnected);
      continue;
    }
    const float raw = *port;
    if (same_bits(raw, port_seen_[i]) && !resync) continue;
    // The raw value is remembered before it is judged, and not the value the engine gets. With a
    // range of 0 to 1 and a port held at 1.5, the next block sees 1.5 again and skips it; a port
    // held at infinity is likewise handled once.
    port_seen_[i] = raw;
    if (!std::isfinite(raw)) {
      log_.flag(AudioRefusal::ControlNotFinite);
      continue;
    }
    const ParamSpec& spec = record_.params[i];
    if (raw < spec.min || raw > spec.max) log_.flag(AudioRefusal::ControlOutOfRange);
    const float value = plain_from_host(spec, raw);
    engine_->set_param(i, value);
    if (publish) end_.publish_host(i, value);
  }
}

void Plugin::run(std::uint32_t frames) noexcept {
  DenormalsOff denormals_off;
  // The load must come before the ports: after a restore, the reread port values then overwrite
  // those from the blob.
  take_editor_messages();
  take_control_ports();

  std::array<std::span<float>, MAX_CHANNELS> channels;
  std::size_t count = 0;
  for (std::uint32_t k = 0; k < MAX_CHANNELS; ++k) {
    float* target = audio_[OUT_LEFT + k];
    const float* source = audio_[IN_LEFT + k];
    if (!target || !source) log_.flag(AudioRefusal::AudioNotConnected);
    if (!target) continue;
    if (!source) {
      // An output without its input gets silence, as the host's buffer may hold anything.
      std::fill_n(target, frames, 0.0f);
    } else if (source != target) {
      std::memmove(target, source, std::size_t{frames} * sizeof(float));  // buffers may overlap
    }
    // Connected outputs are packed from slot 0: with only the right one connected, it becomes the
    // engine's sole channel and count is 1.
    channels[count++] = std::span<float>(target, frames);
  }
  if (count > 0) engine_->process(std::span(channels.data(), count));
  end_.telemetry().write_block(engine_.get(), std::span(channels.data(), count));
}

LV2_State_Status Plugin::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
  log_.report_flagged();
  if (!store) {
    log_.error("state.save", "the host gave no store function");
    return LV2_STATE_ERR_UNKNOWN;
  }
  std::vector<std::uint8_t> blob;
  {
    // The borrow ends with this block, so the host's store function is called with the editor
    // state free again. A busy editor makes the save fail instead of waiting.
    auto editor = editor_.try_borrow();
    if (!editor) {
      log_.error("state.save", "editor state is busy");
      return LV2_STATE_ERR_UNKNOWN;
    }
    (*editor)->pump();
    std::vector<std::uint32_t> ids;
    for (const ParamSpec& spec : record_.params) ids.push_back(spec.id_value());
    blob = encode_state(ids, (*editor)->model().values(), (*editor)->ui_state(), zoom_);
  }
  const LV2_State_Status status = store(handle, state_key_, blob.data(), blob.size(), chunk_type_,
                                        LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
  if (status != LV2_STATE_SUCCESS) log_.error("state.save", "the host refused to store the state");
  return status;
}

LV2_State_Status Plugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
  log_.report_flagged();
  if (!retrieve) {
    log_.error("state.restore", "the host gave no retrieve function");
    return LV2_STATE_ERR_UNKNOWN;
  }
  std::size_t size = 0;
  std::uint32_t type = 0;
  std::uint32_t flags = 0;
  const void* data = retrieve(handle, state_key_, &size, &type, &flags);
  // A preset of port values alone carries no blob: the host sets the ports.
  if (!data) return LV2_STATE_SUCCESS;
  if (type != chunk_type_) {
    log_.error("state.restore", "the stored state is not a chunk of bytes; nothing was restored");
    return LV2_STATE_ERR_BAD_TYPE;
  }
  const auto bytes = std::span(static_cast<const std::uint8_t*>(data), size);
  // Decoding finishes before the editor is touched, so an invalid blob leaves the current values,
  // interface state and zoom as they were.
  auto decoded = decode_state(bytes, ids_);
  if (auto* error = std::get_if<DecodeError>(&decoded)) {
    log_.error("state.restore", "invalid state, nothing was restored: " + error->text());
    return LV2_STATE_ERR_UNKNOWN;
  }
  auto& state = std::get<DecodedState>(decoded);
  auto editor = editor_.try_borrow();
  if (!editor) {
    log_.error("state.restore", "editor state is busy");
    return LV2_STATE_ERR_UNKNOWN;
  }
  (*editor)->pump();
  HostUpdate::Values load;
  for (const auto& [index, value] : state.values) load.pairs.push_back({index, value});
  (*editor)->handle_host(HostUpdate{std::move(load)});
  (*editor)->restore_ui_state(state.ui);
  if (state.zoom) zoom_ = *state.zoom;
  // Set last, after the editor has the new values. The release pairs with the acquire in
  // take_control_ports, so a block that sees the request also sees the writes made before it.
  resync_ports_.store(true, std::memory_order_release);
  return LV2_STATE_SUCCESS;
}

}  // namespace quillframe::lv2
