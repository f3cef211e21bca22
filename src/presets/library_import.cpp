// Importing a library into a store: folders matched ignoring letter case, clashing names
// renamed "{name} 2", "{name} 3", …, and every preset that fails listed instead of written.
// Names are kept in hash sets and each clashing name remembers the next number to try, so an
// import of many presets of one name stays linear.

#include <unordered_map>
#include <unordered_set>

#include "presets/library.h"
#include "presets/names.h"
#include "presets/preset.h"
#include "presets/preset_store.h"

namespace quillframe {
namespace {

// A folder of the store as the import sees it: its name and its presets' lower-cased names.
struct FolderEntry {
  std::optional<std::string> name;
  std::unordered_set<std::string> lower_names;
  // For a lower-cased name that clashed, the number its next clash tries first.
  std::unordered_map<std::string, std::size_t> next_number;

  // The name itself when it is free, else the first free "{name} {n}" (n from 2), ignoring case.
  std::string free_name(const std::string& name) {
    const std::string lower = ascii_lower(name);
    if (!lower_names.contains(lower)) return name;
    std::size_t& n = next_number.try_emplace(lower, 2).first->second;
    while (lower_names.contains(lower + " " + std::to_string(n))) ++n;
    return name + " " + std::to_string(n++);
  }
};

class FolderEntries {
 public:
  explicit FolderEntries(const PresetStore& store) {
    entries_.emplace_back();  // the top level, always first
    for (const Folder& folder : store.tree()) {
      FolderEntry* entry = &entries_.front();
      if (folder.name) {
        index_.emplace(ascii_lower(*folder.name), entries_.size());
        entry = &entries_.emplace_back(FolderEntry{folder.name, {}, {}});
      }
      for (const std::string& preset : folder.presets) entry->lower_names.insert(ascii_lower(preset));
    }
  }

  FolderEntry& at(std::size_t index) { return entries_[index]; }

  // The position of the folder's entry, creating the folder in the store when it has none.
  Result<std::size_t> index_of(PresetStore& store, const std::optional<std::string>& folder) {
    if (!folder) return std::size_t{0};
    auto checked = valid_folder_name(*folder);
    if (!checked) return fail(checked.error());
    const std::string lower = ascii_lower(*checked);
    if (const auto found = index_.find(lower); found != index_.end()) return found->second;
    if (const Status added = store.add_folder(*checked); !added) return fail(added.error());
    index_.emplace(lower, entries_.size());
    entries_.push_back(FolderEntry{std::move(*checked), {}, {}});
    return entries_.size() - 1;
  }

 private:
  std::vector<FolderEntry> entries_;
  std::unordered_map<std::string, std::size_t> index_;  // by lower-cased folder name
};

std::string about(std::string_view name, std::string_view why) {
  return quoted_name(name) + ": " + std::string(why);
}

// The first check a preset of the library fails, or its checked name and folder entry.
Result<std::pair<std::string, std::size_t>> admit(FolderEntries& entries, PresetStore& store, const PresetPath& path,
                                                  const std::string& text, const std::optional<AppVersion>& app) {
  auto name = valid_name(path.name);
  if (!name) return fail(name.error());
  auto preset = Preset::parse(text);
  if (!preset) return fail(preset.error());
  if (app) {
    if (const Status accepted = app->accepts(preset->product, preset->version); !accepted) return fail(accepted.error());
  }
  auto index = entries.index_of(store, path.folder);
  if (!index) return fail(index.error());
  return std::pair{std::move(*name), *index};
}

}  // namespace

LibraryImport import_library(PresetStore& store, const Library& library, const std::optional<AppVersion>& app) {
  LibraryImport outcome;
  FolderEntries entries(store);
  for (const std::string& folder : library.folders) {
    if (auto index = entries.index_of(store, folder); !index) {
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
    FolderEntry& entry = entries.at(index);
    const std::string target = entry.free_name(name);
    if (const Status written = store.write(PresetPath{target, entry.name}, text); !written) {
      outcome.skipped.push_back(about(path.name, written.error()));
      continue;
    }
    ++outcome.imported;
    if (target != name) ++outcome.renamed;
    entry.lower_names.insert(ascii_lower(target));
  }
  return outcome;
}

}  // namespace quillframe
