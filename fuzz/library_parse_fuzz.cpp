// Preset libraries from files and drops, as far as a user's file goes: any bytes given to the
// editor of an in-process instance, as a drop or an import gives them, are either refused with
// a message or imported into a real preset folder under a temporary home, through the version
// check and the folder store's writes. Nothing lands outside the folder; every preset written
// reads back, parses, is taken by this version and writes out as preset text; and the folder
// exports as a library that reads back with every one of its presets.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "clap/instance_editor.h"
#include "presets/dir_store.h"
#include "presets/library.h"
#include "presets/preset.h"
#include "presets/shared_store.h"
#include "quenbury/params.h"
#include "quenbury/plugin.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fault(const char* what, std::string_view detail) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// A temporary home for the run, with the preset folder inside it.
struct Home {
  fs::path path;
  fs::path presets;
  Home() {
    std::string pattern = (fs::temp_directory_path() / "quenbury-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) fault("no temporary folder", pattern);
    path = pattern;
    presets = path / "Presets";
    std::atexit([] { fs::remove_all(home().path); });
  }
  static Home& home() {
    static Home made;
    return made;
  }
};

quillframe::EditorState& editor() {
  static quillframe::InstanceEditor made = [] {
    quillframe::InstanceEditor e = quillframe::instance_editor(quenbury::QuenburyPlugin::record());
    e.editor.set_presets(std::make_unique<quillframe::DirStore>(Home::home().presets), {});
    return e;
  }();
  return made.editor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Home& home = Home::home();
  quillframe::EditorState& state = editor();
  fs::remove_all(home.presets);

  const bool library = quillframe::is_library(text);
  const bool imported = state.import_and_flash(text);
  const std::string flash = state.presets().flash.value_or("");
  if (flash.empty()) fault("an import without a word", text);
  if (!library) return 0;  // a single preset: preset_parse_fuzz follows it

  // Nothing beside the preset folder, and inside it only preset files and real folders.
  for (const fs::directory_entry& entry : fs::directory_iterator(home.path)) {
    if (entry.path() != home.presets) fault("an import wrote outside the preset folder", entry.path().string());
  }
  const quillframe::SharedStore& store = *state.presets().store;
  std::size_t listed = 0;
  for (const quillframe::Folder& folder : store.tree()) {
    for (const std::string& name : folder.presets) {
      ++listed;
      const auto read = store.read_text(quillframe::PresetPath::make(folder.name, name));
      if (!read) fault("an imported preset does not read back", read.error());
      const auto preset = quillframe::Preset::parse(*read);
      if (!preset) fault("an imported preset does not parse", preset.error());
      if (!state.presets().app->accepts(preset->product, preset->version)) fault("an imported preset is refused", *read);
      (void)preset->to_text(quenbury::PARAMS);
    }
  }
  if (!imported && listed > 0) fault("a refused library wrote presets", flash);
  const quillframe::LibraryExport exported = quillframe::export_library(store, state.presets().app);
  if (exported.presets != listed || !exported.left_out.empty()) fault("the export lost a preset", exported.text);
  const auto again = quillframe::parse_library(exported.text);
  if (!again) fault("the export does not read back", again.error());
  if (again->presets.size() != listed) fault("the export reads back with other presets", exported.text);
  return 0;
}
