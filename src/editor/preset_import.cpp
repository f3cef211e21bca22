// The editor state's imports: preset text and libraries from outside, and files dropped onto
// the editor, each outcome flashed in the preset field.

#include <filesystem>

#include "base/utf8.h"
#include "editor/editor_state.h"
#include "presets/library.h"
#include "presets/names.h"
#include "presets/outside_file.h"
#include "presets/shared_store.h"

namespace quillframe {
namespace {

constexpr std::string_view COULD_NOT_IMPORT = "Couldn't import: ";
constexpr std::string_view NO_USER_PRESETS = "this editor keeps no user presets";

// The outcome of importing a library into the store.
Result<std::string> import_library_text(PresetSession& session, std::string_view text) {
  auto library = parse_library(text);
  if (!library) return fail(library.error());
  if (session.app) {
    if (const Status accepted = session.app->accepts(library->product, library->version); !accepted) {
      return fail(accepted.error());
    }
  }
  if (!session.store) return fail(std::string(NO_USER_PRESETS));
  return import_library(*session.store, *library, session.app).summary();
}

// A dropped path's file name, decoded for matching only; the path itself is opened as its bytes.
std::string file_name_of(const std::string& path) {
  return utf8_lenient(std::filesystem::path(path).filename().string());
}

}  // namespace

Result<std::string> EditorState::import_preset_text(std::string_view text) {
  auto preset = Preset::parse(text);
  if (!preset) return fail(preset.error());
  if (presets_.app) {
    if (const Status accepted = presets_.app->accepts(preset->product, preset->version); !accepted) {
      return fail(accepted.error());
    }
  }
  load_preset(*preset);
  presets_.place.reset();
  return preset->name;
}

bool EditorState::import_and_flash(std::string_view text) {
  if (is_library(text)) {
    auto summary = import_library_text(presets_, text);
    flash_preset(summary ? std::move(*summary) : std::string(COULD_NOT_IMPORT) + summary.error());
    return summary.ok();
  }
  auto name = import_preset_text(text);
  flash_preset(name ? "Imported " + quoted_name(*name) : std::string(COULD_NOT_IMPORT) + name.error());
  return name.ok();
}

DropOutcome EditorState::import_drop(const DropPayload& payload) {
  // A platform drag payload of values is not taken here: the window's service takes dropped
  // files only, and this window layer delivers drops as file paths.
  const auto* files = std::get_if<DroppedFiles>(&payload);
  if (!files) return DropOutcome::NotPresets;
  DropOutcome outcome = DropOutcome::NotPresets;
  for (const std::string& path : files->paths) {
    const std::string file_name = file_name_of(path);
    if (!is_import_file(file_name)) continue;
    if (outcome == DropOutcome::NotPresets) outcome = DropOutcome::Refused;
    auto text = read_outside_file(path, import_limit(file_name));
    if (!text) {
      flash_preset(std::string(COULD_NOT_IMPORT) + text.error());
      continue;
    }
    if (import_and_flash(*text)) outcome = DropOutcome::Taken;
  }
  return outcome;
}

}  // namespace quillframe
