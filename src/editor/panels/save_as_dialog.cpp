// The save-as dialog as the browser and the editor view open it: the session's preset name, the
// default folder, and the save that asks before replacing a preset and keeps what was typed when
// the write fails.

#include <algorithm>
#include <utility>

#include "base/decimal.h"
#include "editor/editor_state.h"
#include "editor/panels/browser_ops.h"
#include "editor/panels/dialog_drawing.h"
#include "presets/names.h"
#include "presets/shared_store.h"

namespace quillframe {
namespace {

constexpr std::string_view NEW_PRESET_NAME = "New Preset";

// What a save-as dialog is opened with, so that a failed replace can open the same one again.
struct Setup {
  Rect rect;
  std::vector<std::string> folders;
  Size bounds;
};

std::unique_ptr<SaveAs> dialog_for(const Setup& setup, std::string_view name, std::optional<std::string> folder,
                                   std::optional<std::string> error);

Result<Reply> write_and_flash(EditorState& state, const std::string& name, const std::optional<std::string>& folder) {
  const Status written = state.write_user_preset(name, folder);
  if (!written) return fail(written.error());
  state.flash_preset("Saved " + quoted_name(state.presets().name.value_or(name)));
  return Reply::close();
}

SaveAs::OnSave on_save(Setup setup) {
  return [setup](const std::string& name, const std::optional<std::string>& folder,
                 EditorState& state) -> Result<Reply> {
    const std::shared_ptr<SharedStore> store = state.presets().store;
    if (!store) return fail("no presets");
    const Result<PresetPath> path = valid_path(PresetPath::make(folder, name));
    if (path && store->exists(*path)) {
      const Rect rect = dialog::centred_over(setup.rect, CONFIRM_SIZE, setup.bounds);
      return Reply::replace(std::make_unique<Confirm>(
          rect, "Replace " + quoted_name(path->name) + "?", "Replace", [setup, name, folder](EditorState& editor) {
            Result<Reply> saved = write_and_flash(editor, name, folder);
            if (saved) return std::move(saved).value();
            // The dialog comes back with what was typed and why it failed.
            return Reply::replace(dialog_for(setup, name, folder, saved.error()));
          }));
    }
    return write_and_flash(state, name, folder);
  };
}

std::unique_ptr<SaveAs> dialog_for(const Setup& setup, std::string_view name, std::optional<std::string> folder,
                                   std::optional<std::string> error) {
  auto dialog = std::make_unique<SaveAs>(setup.rect, name, setup.folders,
                                         std::make_shared<std::optional<std::string>>(std::move(folder)),
                                         setup.bounds, on_save(setup));
  if (error) dialog->set_error(std::move(*error));
  return dialog;
}

}  // namespace

std::unique_ptr<SaveAs> save_as_dialog(const EditorState& state, Rect over, std::optional<std::string> folder) {
  const PresetSession& session = state.presets();
  if (!state.preset_setup()) return nullptr;
  Setup setup;
  setup.bounds = state.base_size();
  setup.rect = dialog::centred_over(over, SAVE_AS_SIZE, setup.bounds);
  for (const Folder& f : session.store->tree()) {
    if (f.name) setup.folders.push_back(*f.name);
  }

  std::optional<std::string> chosen = std::move(folder);
  const auto* user = session.place ? std::get_if<Place::User>(&session.place->where) : nullptr;
  if (user) {
    chosen = user->folder;
  } else if (session.folder_hint) {
    const auto found = std::ranges::find_if(
        setup.folders, [&](const std::string& f) { return equal_ignoring_ascii_case(f, *session.folder_hint); });
    if (found != setup.folders.end()) {
      chosen = *found;
    } else {
      chosen = *session.folder_hint;
      setup.folders.push_back(*session.folder_hint);
      sort_names(setup.folders);
    }
  }
  return dialog_for(setup, session.name.value_or(std::string(NEW_PRESET_NAME)), std::move(chosen), std::nullopt);
}

}  // namespace quillframe
