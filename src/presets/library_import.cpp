// Importing a library into a store: folders matched ignoring letter case, clashing names
// renamed "{name} 2", "{name} 3", …, and every preset that fails listed instead of written.

#include <algorithm>

#include "presets/library.h"
#include "presets/names.h"
#include "presets/preset.h"
#include "presets/preset_store.h"

namespace quillframe {
namespace {

// A folder of the store as the import sees it: its name and its presets' lower-cased names.
struct FolderEntry {
  std::optional<std::string> name;
  std::vector<std::string> lower_names;

  bool holds(const std::string& name_lower) const {
    return std::find(lower_names.begin(), lower_names.end(), name_lower) != lower_names.end();
  }
};

std::vector<FolderEntry> folder_entries(const PresetStore& store) {
  std::vector<FolderEntry> entries{FolderEntry{}};  // the top level, always first
  for (const Folder& folder : store.tree()) {
    std::vector<std::string> names;
    for (const std::string& preset : folder.presets) names.push_back(ascii_lower(preset));
    if (!folder.name) {
      entries.front().lower_names = std::move(names);
    } else {
      entries.push_back(FolderEntry{folder.name, std::move(names)});
    }
  }
  return entries;
}

// The position of the folder's entry, creating the folder in the store when it has none.
Result<std::size_t> folder_index(std::vector<FolderEntry>& entries, PresetStore& store,
                                 const std::optional<std::string>& folder) {
  if (!folder) return std::size_t{0};
  auto checked = valid_folder_name(*folder);
  if (!checked) return fail(checked.error());
  const std::string lower = ascii_lower(*checked);
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (ascii_lower(*entries[i].name) == lower) return i;
  }
  if (const Status added = store.add_folder(*checked); !added) return fail(added.error());
  entries.push_back(FolderEntry{std::move(*checked), {}});
  return entries.size() - 1;
}

std::string about(std::string_view name, std::string_view why) {
  return quoted_name(name) + ": " + std::string(why);
}

// The first check a preset of the library fails, or its checked name and folder entry.
Result<std::pair<std::string, std::size_t>> admit(std::vector<FolderEntry>& entries, PresetStore& store,
                                                  const PresetPath& path, const std::string& text,
                                                  const std::optional<AppVersion>& app) {
  auto name = valid_name(path.name);
  if (!name) return fail(name.error());
  auto preset = Preset::parse(text);
  if (!preset) return fail(preset.error());
  if (app) {
    if (const Status accepted = app->accepts(preset->product, preset->version); !accepted) return fail(accepted.error());
  }
  auto index = folder_index(entries, store, path.folder);
  if (!index) return fail(index.error());
  return std::pair{std::move(*name), *index};
}

}  // namespace

LibraryImport import_library(PresetStore& store, const Library& library, const std::optional<AppVersion>& app) {
  LibraryImport outcome;
  std::vector<FolderEntry> entries = folder_entries(store);
  for (const std::string& folder : library.folders) {
    if (auto index = folder_index(entries, store, folder); !index) {
      outcome.skipped.push_back("folder " + about(folder, index.error()));
    }
  }
  for (const auto& [path, text] : library.presets) {
    auto admitted = admit(entries, store, path, text, app);
    if (!admitted) {
      outcome.skipped.push_back(about(path.name, admitted.error()));
      continue;
    }
    const auto& [name, index] = *admitted;
    FolderEntry& entry = entries[index];
    std::string target = name;
    for (std::size_t n = 2; entry.holds(ascii_lower(target)); ++n) target = name + " " + std::to_string(n);
    if (const Status written = store.write(PresetPath{target, entry.name}, text); !written) {
      outcome.skipped.push_back(about(path.name, written.error()));
      continue;
    }
    ++outcome.imported;
    if (target != name) ++outcome.renamed;
    entry.lower_names.push_back(ascii_lower(target));
  }
  return outcome;
}

}  // namespace quillframe
