#pragma once
// PresetSession: the editor's memory of presets: which preset is current and where it came
// from, whether the user changed it since, the flash text for the preset field, the store and
// the factory presets, the window's services and the random-preset generator's state.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "editor/factory_preset.h"
#include "editor/place.h"
#include "editor/seed.h"
#include "presets/app_version.h"

namespace quillframe {

class SharedStore;  // the user preset store
class PresetIo;     // the window's import and export service (editor/preset_io.h)
class TextPrompt;   // the window's text prompt

// What a product's randomiser gives in place of the built-in random values.
struct RandomValues {
  std::vector<float> values;  // plain values by parameter index
  std::string name;
  std::optional<std::string> folder_hint;  // where save-as suggests saving it
  std::optional<std::string> label;        // the comment's first word instead of "Random"
};
// A product's randomiser: the draws of the seed, the current values and the defaults by index.
using Randomiser =
    std::function<RandomValues(RandomDraws& draws, std::span<const float> current, std::span<const float> defaults)>;
// A product's seed buckets: a second seed in the same bucket as the last is redrawn half the time.
using SeedBucket = std::function<std::uint64_t(Seed seed)>;

// The outcome of saving the current preset over its own file.
struct SaveInPlace {
  enum class Kind { Saved, Failed, NoUserPreset };
  Kind kind = Kind::NoUserPreset;
  std::string error;  // for Failed
};

struct PresetSession {
  std::optional<std::uint64_t> last_bucket;  // the seed bucket of the last random seed
  std::optional<std::string> name;           // absent: the field shows "Init"
  std::optional<std::string> flash;          // shown instead of the name for a moment
  bool modified = false;                     // the user changed the values since the last load or save
  std::optional<std::string> comment;        // the preset control's tooltip
  std::optional<std::string> folder_hint;    // where save-as suggests saving; cleared by every load
  std::optional<Place> place;                // absent for the initial, random and imported presets
  // A preset the last step could not load: the next step goes on from it instead of aiming at it
  // again. Cleared by every load.
  std::optional<std::pair<Place, std::string>> failed_step;
  std::shared_ptr<SharedStore> store;        // absent when the product keeps no user presets
  // Set together with the store, so it is empty while there is none.
  std::span<const FactoryPreset> factory;
  std::shared_ptr<PresetIo> io;
  std::shared_ptr<TextPrompt> prompt;
  std::optional<AppVersion> app;  // what presets are stamped with and checked against
  Randomiser randomiser;          // none: the built-in random values
  SeedBucket bucket_hook;         // none: every seed is taken as drawn
  std::uint64_t rng_state = 0;    // the seed generator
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
