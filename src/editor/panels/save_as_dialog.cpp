/*
 * Opens the save-as dialog with the name and folder taken from the preset session, and supplies
 * the callback that stores the preset. A small value holding the dialog's place, folders and
 * bounds is copied into each callback. A save to a free path closes the dialog, while a path
 * already taken swaps the dialog for a question. If the confirmed replace then fails, a new dialog
 * is built from the copied value.
 */
#include "editor/panels/save_as_dialog.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/decimal.h"
#include "editor/editor_state.h"
#include "editor/panels/confirm.h"
#include "editor/panels/dialog_drawing.h"
#include "presets/names.h"
#include "presets/shared_store.h"

namespace quillframe {
namespace {

constexpr std::string_view NEW_PRESET_NAME = "New Preset";

// Where the dialog lies and which folders it offers: kept so that a failed replace can open
// the same dialog again.
struct SaveAsFlow {
  Rect rect;
  std::vector<std::string> folders;
  Size bounds;

  std::unique_ptr<SaveAs> dialog(std::string_view name, std::optional<std::string> folder,
                                 std::optional<std::string> error) const {
    // The callback runs after this call has returned, so it captures a copy and not `this`, which
    // may be a local of the function that opened the dialog.
    const SaveAsFlow flow = *this;
    auto made = std::make_unique<SaveAs>(
        rect, name, folders, std::make_shared<std::optional<std::string>>(std::move(folder)), bounds,
        [flow](const std::string& typed, const std::optional<std::string>& in, EditorState& state) {
          return flow.save(typed, in, state);
        });
    if (error) made->set_error(std::move(*error));
    return made;
  }

  // The name and folder are checked once; a preset of that name is replaced only after asking.
  Result<Reply> save(const std::string& name, const std::optional<std::string>& folder, EditorState& state) const {
    const std::shared_ptr<SharedStore> store = state.presets().store;
    if (!store) return fail("no presets");
    Result<PresetPath> path = valid_path(PresetPath::make(folder, name));
    if (!path) return fail(path.error());
    if (!store->exists(*path)) {
      if (const Status saved = state.save_preset_as(*path); !saved) return fail(saved.error());
      return Reply::close();
    }
    const SaveAsFlow flow = *this;
    const Rect question = dialog::centred_over(rect, CONFIRM_SIZE, bounds);
    // The question keeps the checked path for saving, so the answer applies to the preset it
    // named, and the typed name and folder for reopening the dialog.
    return Reply::replace(std::make_unique<Confirm>(
        question, "Replace " + quoted_name(path->name) + "?", "Replace",
        [flow, checked = *path, name, folder](EditorState& editor) {
          if (const Status saved = editor.save_preset_as(checked); !saved) {
            // The dialog comes back with what was typed and why it failed.
            return Reply::replace(flow.dialog(name, folder, saved.error()));
          }
          return Reply::close();
        }));
  }
};

}  // namespace

std::unique_ptr<SaveAs> save_as_dialog(const EditorState& state, Rect over, std::optional<std::string> folder) {
  const PresetSession& session = state.presets();
  if (!session.store) return nullptr;
  SaveAsFlow flow;
  flow.bounds = state.base_size();
  flow.rect = dialog::centred_over(over, SaveAs::SIZE, flow.bounds);
  for (const Folder& f : session.store->tree()) {
    if (f.name) flow.folders.push_back(*f.name);
  }

  std::optional<std::string> chosen = std::move(folder);
  const auto* user = session.place ? std::get_if<Place::User>(&session.place->where) : nullptr;
  // A user place wins even when it has no folder: a preset at the top level resets the choice to
  // none, whatever folder was passed in.
  if (user) {
    chosen = user->folder;
  } else if (session.folder_hint) {
    const auto found = std::ranges::find_if(
        flow.folders, [&](const std::string& f) { return equal_ignoring_ascii_case(f, *session.folder_hint); });
    // A hint matching a listed folder takes the list's spelling, so "bass" chooses an existing
    // "Bass". An unmatched hint joins the list, which is sorted again to put it in order.
    if (found != flow.folders.end()) {
      chosen = *found;
    } else {
      chosen = *session.folder_hint;
      flow.folders.push_back(*session.folder_hint);
      sort_names(flow.folders);
    }
  }
  return flow.dialog(session.name.value_or(std::string(NEW_PRESET_NAME)), std::move(chosen), std::nullopt);
}

}  // namespace quillframe
