// "clap.preset-load": the host's browser loads a preset it found through preset discovery, as the
// editor's browser loads it: one undo step, the preset field and the browser's highlight follow,
// and the preset's texts go into the saved state. The host hears of the load, or of the failure
// with the message the browser would show.

#include "clap/extensions.h"
#include "clap/instance.h"
#include "clap/preset_locations.h"

namespace quillframe {
namespace {

constexpr std::string_view CALL = "preset_load.from_location";

PresetLookup look_up(const ProductRecord& record, clap_abi::LocationKind kind, const char* location,
                     const char* load_key) {
  if (kind == clap_abi::LOCATION_PLUGIN) return factory_preset_by_key(record, load_key);
  if (kind == clap_abi::LOCATION_FILE) {
    return preset_file(record, location, record.preset_folder ? record.preset_folder() : std::nullopt);
  }
  return {std::nullopt, "unknown location kind " + std::to_string(kind), 0};
}

bool from_location(const clap_plugin_t* plugin, clap_abi::LocationKind kind, const char* location,
                   const char* load_key) noexcept {
  auto* self = Instance::main_side(plugin, CALL);
  if (!self) return false;
  const auto failed = [&](const std::string& message, int os_error) {
    if (!self->services().preset_load_failed(kind, location, load_key, os_error, message)) {
      self->reporter().refuse(CALL, message);
    }
    return false;
  };
  try {
    PresetLookup lookup = look_up(self->record(), kind, location, load_key);
    if (!lookup.found) return failed(lookup.error, lookup.os_error);
    {
      auto editor = self->borrow_editor();
      if (!editor) return failed("editor state is busy", 0);
      (*editor)->pump();
      (*editor)->load_preset(lookup.found->preset);
      (*editor)->presets().place = lookup.found->place;
    }
    // The host hears of it only with the editor released: it may call straight back.
    self->flush_if_editor_changed();
    self->services().preset_loaded(kind, kind == clap_abi::LOCATION_FILE ? location : nullptr,
                                   kind == clap_abi::LOCATION_PLUGIN ? load_key : nullptr);
    return true;
  } catch (const std::exception& error) {
    return failed(error.what(), 0);
  }
}

constexpr clap_abi::PluginPresetLoad PRESET_LOAD = {from_location};

}  // namespace

const clap_abi::PluginPresetLoad* preset_load_extension() { return &PRESET_LOAD; }

}  // namespace quillframe
