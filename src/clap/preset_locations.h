#pragma once
// The presets a host finds through preset discovery and loads by location: a factory preset by
// its load key "GROUP/NAME", a user preset (or any preset file) by its path. Both are read as the
// editor's browser reads them: files through the capped, non-blocking reader, checked against
// this product and version, named by the file (or the factory entry), with the messages the
// browser shows.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "clap/product.h"
#include "editor/place.h"
#include "presets/preset.h"

namespace quillframe {

struct LocatedPreset {
  Preset preset;               // named as the browser names it
  std::optional<Place> place;  // absent for a file outside the user's preset folder
  std::int64_t modified = 0;   // seconds since the epoch; 0 for a factory preset
};

struct PresetLookup {
  std::optional<LocatedPreset> found;
  std::string error;  // when nothing was found
  int os_error = 0;   // the system's error number where one applies
};

// "GROUP/NAME": the key a factory preset is loaded by.
std::string factory_load_key(const FactoryPreset& preset);

PresetLookup factory_preset_by_key(const ProductRecord& record, const char* load_key);
// user_root: the user's preset folder, to tell the preset's place in it.
PresetLookup preset_file(const ProductRecord& record, const char* path,
                         const std::optional<std::filesystem::path>& user_root);

}  // namespace quillframe
