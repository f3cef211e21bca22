// Preset libraries from files and drops: any bytes either fail with a message or give a library
// that imports into a store without a crash, writing only names that pass the name rules, and
// whose export reads back with the same presets.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "presets/library.h"
#include "presets/names.h"
#include "presets/preset_store.h"

namespace {

[[noreturn]] void fault(const char* what, std::string_view detail) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// A store in memory that checks every name it is given the way a real one must.
class MemoryStore final : public quillframe::PresetStore {
 public:
  std::vector<quillframe::Folder> tree() const override {
    std::vector<quillframe::Folder> out{quillframe::Folder{}};
    for (const auto& [folder, presets] : folders_) {
      quillframe::Folder entry{folder.empty() ? std::nullopt : std::optional(folder), {}};
      for (const auto& [name, text] : presets) entry.presets.push_back(name);
      quillframe::sort_names(entry.presets);
      if (folder.empty()) {
        out.front() = std::move(entry);
      } else {
        out.push_back(std::move(entry));
      }
    }
    return out;
  }
  std::optional<std::string> read(const quillframe::PresetPath& path) const override {
    const auto folder = folders_.find(path.folder.value_or(""));
    if (folder == folders_.end()) return std::nullopt;
    const auto found = folder->second.find(path.name);
    if (found == folder->second.end()) return std::nullopt;
    return found->second;
  }
  quillframe::Status write(const quillframe::PresetPath& path, std::string_view text) override {
    auto checked = quillframe::valid_path(path);
    if (!checked) return quillframe::fail(checked.error());
    if (checked->name != path.name) fault("an untrimmed name reached the store", path.name);
    folders_[checked->folder.value_or("")][checked->name] = std::string(text);
    return {};
  }
  quillframe::Status add_folder(std::string_view name) override {
    auto checked = quillframe::valid_folder_name(name);
    if (!checked) return quillframe::fail(checked.error());
    folders_[*checked];
    return {};
  }
  quillframe::Status remove(const quillframe::PresetPath&) override { return {}; }
  quillframe::Status rename_folder(std::string_view, std::string_view) override { return {}; }
  quillframe::Status remove_folder(std::string_view) override { return {}; }
  quillframe::Status rename(const quillframe::PresetPath&, std::string_view) override { return {}; }
  quillframe::Status move_to(const quillframe::PresetPath&, const std::optional<std::string>&) override { return {}; }

 private:
  std::map<std::string, std::map<std::string, std::string>> folders_{{"", {}}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)quillframe::is_library(text);
  const auto library = quillframe::parse_library(text);
  if (!library) {
    if (library.error().empty()) fault("a refusal without a message", text);
    return 0;
  }
  MemoryStore store;
  const quillframe::LibraryImport imported = quillframe::import_library(store, *library, std::nullopt);
  if (imported.imported + imported.skipped.size() < library->presets.size()) fault("a preset neither imported nor skipped", text);
  (void)imported.summary();
  const quillframe::LibraryExport exported = quillframe::export_library(store, std::nullopt);
  if (exported.presets != imported.imported) fault("the export lost a preset", exported.text);
  const auto again = quillframe::parse_library(exported.text);
  if (!again) fault("the export does not read back", again.error());
  if (again->presets.size() != exported.presets) fault("the export reads back with other presets", exported.text);
  return 0;
}
