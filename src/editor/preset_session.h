#pragma once
// PresetSession: the editor's memory of presets: which preset is current and where it came
// from, whether the user changed it since, the flash text for the preset field, the store and
// the factory presets, the window's services and the random-preset generator's state.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "editor/factory_preset.h"
#include "editor/place.h"

namespace quillframe {

class SharedStore;  // the user preset store
class PresetIo;     // the window's import and export service (editor/preset_io.h)
class TextPrompt;   // the window's text prompt

struct PresetSession {
  std::optional<std::uint64_t> last_bucket;  // the seed bucket of the last random seed
  std::optional<std::string> name;           // absent: the field shows "Init"
  std::optional<std::string> flash;          // shown instead of the name for a moment
  bool modified = false;                     // the user changed the values since the last load or save
  std::optional<std::string> comment;        // the preset control's tooltip
  std::optional<std::string> folder_hint;    // where save-as suggests saving; cleared by every load
  std::optional<Place> place;                // absent for the initial, random and imported presets
  std::shared_ptr<SharedStore> store;        // absent when the product keeps no user presets
  // Set together with the store, so it is empty while there is none.
  std::span<const FactoryPreset> factory;
  std::shared_ptr<PresetIo> io;
  std::shared_ptr<TextPrompt> prompt;
  std::uint64_t rng_state = 0;  // the seed generator
  bool applying = false;        // a preset's values are being applied: those edits are not "modified"

  // Whether some factory preset belongs to exactly this group.
  bool has_factory_group(std::string_view group) const {
    for (const FactoryPreset& preset : factory) {
      if (preset.group == group) return true;
    }
    return false;
  }
};

}  // namespace quillframe
