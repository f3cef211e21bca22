// "clap.state": the whole instance as one blob, written from and read into the editor's model;
// "clap.state-context": the same blob saved for a purpose. A preset or a duplicate carries the
// sound and the preset texts but not the editor's zoom, which belongs to the project's window:
// it is written as not-a-number, which every reader takes as "no zoom", and a zoom in a blob
// loaded for a preset or a duplicate is ignored, so every pairing of the two saves and loads
// gives the same instance.

#include <cmath>
#include <limits>
#include <vector>

#include "base/diagnostic.h"
#include "clap/clap_api_state.h"
#include "clap/extensions.h"
#include "clap/gui_size.h"
#include "clap/instance.h"
#include "clap/state_blob.h"
#include "clap/stream_io.h"
#include "model/param.h"

namespace quillframe {
namespace {

// Whether a state for that context carries the zoom; nothing for a context we do not know.
std::optional<bool> carries_zoom(clap_abi::StateContext context) {
  switch (context) {
    case clap_abi::STATE_CONTEXT_FOR_PRESET:
    case clap_abi::STATE_CONTEXT_FOR_DUPLICATE:
      return false;
    case clap_abi::STATE_CONTEXT_FOR_PROJECT:
      return true;
    default:
      return std::nullopt;
  }
}

bool save_state(Instance* self, std::string_view call, const clap_ostream_t* stream, bool with_zoom) {
  if (!stream) {
    self->reporter().misuse(call, "null stream");
    return false;
  }
  try {
    std::vector<std::uint8_t> blob;
    {
      auto editor = self->borrow_editor();
      if (!editor) {
        self->reporter().refuse(call, "editor state is busy");
        return false;
      }
      (*editor)->pump();
      std::vector<std::uint32_t> ids;
      for (const auto& spec : self->record().params) ids.push_back(spec.id_value());
      const float zoom = with_zoom ? self->main()->zoom : std::numeric_limits<float>::quiet_NaN();
      blob = encode_state(ids, (*editor)->model().values(), (*editor)->ui_state(), zoom);
    }
    if (auto written = write_all(*stream, blob); !written) {
      self->reporter().refuse(call, written.error());
      return false;
    }
    return true;
  } catch (const std::exception& error) {
    self->reporter().refuse(call, error.what());
    return false;
  }
}

// Asks the host for the editor's size at a restored zoom; the zoom changes only if it agrees.
void restore_zoom(Instance& self, float zoom) {
  MainThread& main = *self.main();
  if (zoom == main.zoom) return;
  if (!main.window) {
    main.zoom = zoom;
    return;
  }
  Size base;
  {
    auto editor = self.borrow_editor();
    if (!editor) return;
    base = (*editor)->base_size();
  }
  const PhysicalSize size = editor_size(base, zoom, main.display_scale());
  if (!self.services().request_resize(size.width, size.height)) return;
  main.zoom = zoom;
  if (main.window) main.window->set_zoom(zoom);
}

bool load_state(Instance* self, std::string_view call, const clap_istream_t* stream, bool with_zoom) {
  if (!stream) {
    self->reporter().misuse(call, "null stream");
    return false;
  }
  try {
    auto bytes = read_all(*stream);
    if (!bytes) {
      self->reporter().refuse(call, bytes.error());
      return false;
    }
    auto decoded = decode_state(bytes.value(), self->shared()->ids);
    if (auto* error = std::get_if<DecodeError>(&decoded)) {
      write_diagnostic(self->record().id, error->text());
      self->reporter().refuse(call, "invalid state (details on stderr)");
      return false;
    }
    auto& state = std::get<DecodedState>(decoded);
    {
      auto editor = self->borrow_editor();
      if (!editor) {
        self->reporter().refuse(call, "editor state is busy");
        return false;
      }
      (*editor)->pump();
      HostUpdate::Values load;
      for (const auto& [index, value] : state.values) load.pairs.push_back({index, value});
      (*editor)->handle_host(HostUpdate{std::move(load)});
      (*editor)->restore_ui_state(state.ui);
    }
    // The host is called only with the editor released: a rescan reads values straight back.
    self->services().rescan_values();
    if (state.zoom && with_zoom) restore_zoom(*self, *state.zoom);
    self->flush_if_editor_changed();
    self->forget_changes();
    return true;
  } catch (const std::exception& error) {
    self->reporter().refuse(call, error.what());
    return false;
  }
}

bool save(const clap_plugin_t* plugin, const clap_ostream_t* stream) noexcept {
  auto* self = Instance::main_side(plugin, "state.save");
  return self && save_state(self, "state.save", stream, true);
}

bool load(const clap_plugin_t* plugin, const clap_istream_t* stream) noexcept {
  auto* self = Instance::main_side(plugin, "state.load");
  return self && load_state(self, "state.load", stream, true);
}

// A save or load for a context: the context says whether the zoom goes along.
template <class Stream>
bool in_context(const clap_plugin_t* plugin, std::string_view call, const Stream* stream,
                clap_abi::StateContext context, bool (*body)(Instance*, std::string_view, const Stream*, bool)) {
  auto* self = Instance::main_side(plugin, call);
  if (!self) return false;
  const std::optional<bool> with_zoom = carries_zoom(context);
  if (!with_zoom) {
    self->reporter().misuse(call, "unknown context type");
    return false;
  }
  return body(self, call, stream, *with_zoom);
}

bool save_for(const clap_plugin_t* plugin, const clap_ostream_t* stream, clap_abi::StateContext context) noexcept {
  return in_context(plugin, "state_context.save", stream, context, save_state);
}

bool load_for(const clap_plugin_t* plugin, const clap_istream_t* stream, clap_abi::StateContext context) noexcept {
  return in_context(plugin, "state_context.load", stream, context, load_state);
}

constexpr clap_plugin_state_t STATE_EXTENSION = {save, load};
constexpr clap_abi::PluginStateContext STATE_CONTEXT_EXTENSION = {save_for, load_for};

}  // namespace

const clap_plugin_state_t* state_extension() { return &STATE_EXTENSION; }
const clap_abi::PluginStateContext* state_context_extension() { return &STATE_CONTEXT_EXTENSION; }

}  // namespace quillframe
