#pragma once
// Preset libraries: one text file (".presetbank") carrying many user presets with their folders,
// for export, backup and sharing. Each preset keeps its own preset text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "presets/app_version.h"
#include "presets/preset_path.h"

namespace quillframe {

class PresetStore;

inline constexpr std::string_view LIBRARY_HEADER = "# quillframe preset library";
inline constexpr unsigned LIBRARY_VERSION = 1;
// The most presets and folders one library may hold: a larger one is refused whole.
inline constexpr std::size_t LIBRARY_SECTION_LIMIT = 10000;

struct Library {
  std::vector<std::string> folders;                          // declared empty
  std::vector<std::pair<PresetPath, std::string>> presets;  // place and text, in file order
  std::optional<std::string> product;
  std::optional<std::string> version;

  friend bool operator==(const Library&, const Library&) = default;
};

struct LibraryImport {
  std::vector<std::string> skipped;  // one per preset or folder left out, naming it and saying why
  std::size_t imported = 0;
  std::size_t renamed = 0;  // of those imported, written under a new name

  // "Imported 12 presets (2 renamed, 1 skipped: “Lead 3”: …)".
  std::string summary() const;
};

struct LibraryExport {
  std::string text;
  std::size_t presets = 0;
  std::vector<std::string> left_out;  // one per listed preset that could not be read, saying why

  // "" when nothing was left out, else "2 presets left out: “Big” is larger than 1 MiB".
  std::string left_out_note() const;
};

// Whether the first line that is not blank, trimmed, is the library header.
bool is_library(std::string_view text);
// Reads a library; the first error ends the reading, and so does a library of more than
// LIBRARY_SECTION_LIMIT presets and folders.
Result<Library> parse_library(std::string_view text);
// Every readable preset of the store and every empty folder, in tree order; what could not be
// read is listed in left_out.
LibraryExport export_library(const PresetStore& store, const std::optional<AppVersion>& app);
// Writes the library's presets into the store, renaming on name clashes ("Pad 2") and skipping
// what fails; never fails as a whole. Its time grows in step with the number of presets.
LibraryImport import_library(PresetStore& store, const Library& library, const std::optional<AppVersion>& app);

}  // namespace quillframe
