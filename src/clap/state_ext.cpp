// "clap.state": the whole instance as one blob, written from and read into the editor's model.

#include <vector>

#include "base/diagnostic.h"
#include "clap/extensions.h"
#include "clap/gui_size.h"
#include "clap/instance.h"
#include "clap/state_blob.h"
#include "clap/stream_io.h"
#include "model/param.h"

namespace quillframe {
namespace {

bool save(const clap_plugin_t* plugin, const clap_ostream_t* stream) noexcept {
  auto* self = Instance::main_side(plugin, "state.save");
  if (!self) return false;
  if (!stream) {
    self->reporter().misuse("state.save", "null stream");
    return false;
  }
  try {
    std::vector<std::uint8_t> blob;
    {
      auto editor = self->borrow_editor();
      if (!editor) {
        self->reporter().refuse("state.save", "editor state is busy");
        return false;
      }
      (*editor)->pump();
      std::vector<std::uint32_t> ids;
      for (const auto& spec : self->record().params) ids.push_back(spec.id_value());
      blob = encode_state(ids, (*editor)->model().values(), (*editor)->ui_state(), self->main()->zoom);
    }
    if (auto written = write_all(*stream, blob); !written) {
      self->reporter().refuse("state.save", written.error());
      return false;
    }
    return true;
  } catch (const std::exception& error) {
    self->reporter().refuse("state.save", error.what());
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

bool load(const clap_plugin_t* plugin, const clap_istream_t* stream) noexcept {
  auto* self = Instance::main_side(plugin, "state.load");
  if (!self) return false;
  if (!stream) {
    self->reporter().misuse("state.load", "null stream");
    return false;
  }
  try {
    auto bytes = read_all(*stream);
    if (!bytes) {
      self->reporter().refuse("state.load", bytes.error());
      return false;
    }
    auto decoded = decode_state(bytes.value(), self->shared()->ids);
    if (auto* error = std::get_if<DecodeError>(&decoded)) {
      write_diagnostic(self->record().id, error->text());
      self->reporter().refuse("state.load", "invalid state (details on stderr)");
      return false;
    }
    auto& state = std::get<DecodedState>(decoded);
    {
      auto editor = self->borrow_editor();
      if (!editor) {
        self->reporter().refuse("state.load", "editor state is busy");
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
    if (state.zoom) restore_zoom(*self, *state.zoom);
    self->flush_if_editor_changed();
    return true;
  } catch (const std::exception& error) {
    self->reporter().refuse("state.load", error.what());
    return false;
  }
}

constexpr clap_plugin_state_t STATE_EXTENSION = {save, load};

}  // namespace

const clap_plugin_state_t* state_extension() { return &STATE_EXTENSION; }

}  // namespace quillframe
