/*
 * Builds the small panels through which user presets and folders are renamed, moved, deleted and
 * exported. A row menu replaces itself with a field, a question or the move menu, and the callback
 * of that panel then works on the store. Callbacks capture the shared cell and copies of the row's
 * data, because they run after the building function has returned. The shared state can be
 * borrowed only once at a time, so a panel that borrows while being built must not be built under
 * another borrow. After a successful change the session's place or name follows, if it pointed at
 * the item concerned.
 */
#include "editor/panels/browser_ops.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "editor/editor_state.h"
#include "editor/panels/dialog_drawing.h"
#include "editor/panels/menu_place.h"
#include "editor/preset_io.h"
#include "presets/library.h"
#include "presets/names.h"

namespace quillframe::browser_ops {
namespace {

// Serves both as the menu's height and as its distance above the button, so that an unclamped menu
// ends exactly at the button's top edge.
constexpr float EXPORT_MENU_HEIGHT = 42;

// The entry must be a user preset: std::get throws std::bad_variant_access for a factory place. An
// empty folder in the path stands for the top level.
PresetPath path_of(const Entry& entry) {
  return PresetPath::make(std::get<Place::User>(entry.place.where).folder, entry.name);
}

// Both place and name have to agree, since presets in different folders may share a name. A
// session whose place was reset matches no entry, even if its name is still set.
bool is_current(const EditorState& state, const Entry& entry) {
  const PresetSession& session = state.presets();
  return session.place == entry.place && session.name == entry.name;
}

std::unique_ptr<List> menu(std::vector<std::string> items, Point pointer, Size bounds, List::Choose choose) {
  // The rectangle is worked out before the items are moved into the list, because its height
  // depends on how many there are.
  const Rect rect = menu_place::at_pointer(pointer, items.size(), bounds);
  return std::make_unique<List>(rect, std::move(items), std::move(choose));
}

Rect confirm_over(const Rect& row, Size bounds) { return dialog::centred_over(row, CONFIRM_SIZE, bounds); }

}  // namespace

std::string folder_delete_question(std::string_view folder, std::size_t presets) {
  if (presets == 0) return "Delete " + quoted_name(folder) + "?";
  if (presets == 1) return "Delete " + quoted_name(folder) + " and its preset?";
  return "Delete " + quoted_name(folder) + " and its " + std::to_string(presets) + " presets?";
}

std::unique_ptr<List> folder_menu(const SharedBrowser& shared, std::string folder, Rect row, Point pointer,
                                  Size bounds, bool chosen) {
  // Items are told apart by index, so the order of the captions and the tests in the callback must
  // change together. The callback holds no borrow of its own: folder_delete borrows the shared
  // state while it builds its question, and a second borrow would stop the program.
  return menu({"Rename", "Delete"}, pointer, bounds,
              [shared, folder, row, bounds, chosen](std::size_t item, EditorState&) {
                if (item == 0) return Reply::replace(folder_rename(shared, folder, row, chosen));
                return Reply::replace(folder_delete(shared, folder, row, bounds));
              });
}

std::unique_ptr<List> preset_menu(const SharedBrowser& shared, Entry entry, Rect row, Point pointer, Size bounds) {
  // As in folder_menu, the indexes follow the captions and no borrow is held here, since move_menu
  // borrows to list the folders. The pointer is passed on so that the move menu opens where this
  // one did.
  return menu({"Rename", "Move to\u2026", "Delete"}, pointer, bounds,
              [shared, entry, row, pointer, bounds](std::size_t item, EditorState&) {
                if (item == 0) return Reply::replace(preset_rename(shared, entry, row));
                if (item == 1) return Reply::replace(move_menu(shared, entry, pointer, bounds));
                return Reply::replace(preset_delete(shared, entry, row, bounds));
              });
}

std::unique_ptr<TextField> folder_rename(const SharedBrowser& shared, std::string folder, Rect row,
                                         bool select_after) {
  auto field = std::make_unique<TextField>(row, folder, [shared, folder, select_after](const std::string& text,
                                                                                       EditorState& state) {
    const auto held = use_shared(shared);
    const Status renamed = held->store->rename_folder(folder, text);
    // A refused name shows the store's error and answers with a redraw instead of a close, so the
    // user can correct the text in the field.
    if (!renamed) {
      held->say(renamed.error());
      return Reply::redraw();
    }
    // The session and the browser must refer to the folder by its checked name, which may differ
    // from the typed text; the text itself is only the fallback when the check gives no name.
    const std::string now_named = valid_folder_name(text).ok() ? *valid_folder_name(text) : text;
    PresetSession& session = state.presets();
    // The open preset's folder is held by name, so a session in the renamed folder would otherwise
    // point at a place that is gone.
    if (session.place == Place::user(folder)) session.place = Place::user(now_named);
    if (select_after) held->select = Place::user(now_named);
    held->say(std::nullopt);
    return Reply::close();
  });
  field->set_hint("Folder Name");
  return field;
}

std::unique_ptr<TextField> new_folder_name(const SharedBrowser& shared, std::string folder, Rect row) {
  auto field = folder_rename(shared, folder, row, true);
  // Escape before naming takes back the folder just made, unless something was put in it since.
  field->set_on_dismiss([shared, folder](EditorState&) {
    const auto held = use_shared(shared);
    for (const Folder& f : held->store->tree()) {
      if (f.name != folder) continue;
      // The flag is set directly and not through say, which would also overwrite the status text.
      // Nothing is marked when the folder has gained a preset or the store refuses the removal.
      if (f.presets.empty() && held->store->remove_folder(folder)) held->changed = true;
    }
  });
  return field;
}

std::unique_ptr<Confirm> folder_delete(const SharedBrowser& shared, std::string folder, Rect row, Size bounds) {
  // The count is taken once, when the question is built, and only affects its wording. It stays 0
  // if the folder is not in the tree.
  std::size_t count = 0;
  {
    const auto held = use_shared(shared);
    for (const Folder& f : held->store->tree()) {
      if (f.name == folder) count = f.presets.size();
    }
  }
  return std::make_unique<Confirm>(confirm_over(row, bounds), folder_delete_question(folder, count), "Delete",
                                   [shared, folder](EditorState& state) {
                                     const auto held = use_shared(shared);
                                     const Status removed = held->store->remove_folder(folder);
                                     if (removed) {
                                       PresetSession& session = state.presets();
                                       // The session lets go of its place when its folder is
                                       // deleted, so it no longer matches any entry. A failed
                                       // removal leaves it alone, but the dialog closes either way
                                       // and the status tells the outcome.
                                       if (session.place == Place::user(folder)) session.place.reset();
                                       held->say("Deleted " + quoted_name(folder));
                                     } else {
                                       held->say(removed.error());
                                     }
                                     return Reply::close();
                                   });
}

std::unique_ptr<TextField> preset_rename(const SharedBrowser& shared, Entry entry, Rect row) {
  auto field = std::make_unique<TextField>(row, entry.name, [shared, entry](const std::string& text,
                                                                            EditorState& state) {
    const auto held = use_shared(shared);
    const Status renamed = held->store->rename(path_of(entry), text);
    if (!renamed) {
      held->say(renamed.error());
      return Reply::redraw();
    }
    // Only the name changes in a rename; the place stays. The test uses the captured entry, which
    // still has the old name, so it has to run before the session's name is overwritten.
    if (is_current(state, entry)) state.presets().name = valid_name(text).ok() ? *valid_name(text) : text;
    held->say(std::nullopt);
    return Reply::close();
  });
  field->set_hint("Preset Name");
  return field;
}

std::unique_ptr<Confirm> preset_delete(const SharedBrowser& shared, Entry entry, Rect row, Size bounds) {
  return std::make_unique<Confirm>(confirm_over(row, bounds), "Delete " + quoted_name(entry.name) + "?", "Delete",
                                   [shared, entry](EditorState& state) {
                                     const auto held = use_shared(shared);
                                     const Status removed = held->store->remove(path_of(entry));
                                     if (removed) {
                                       // Resetting the place is enough to detach the session from
                                       // the deleted preset, as is_current compares the place too.
                                       // The session's name is left as it was.
                                       if (is_current(state, entry)) state.presets().place.reset();
                                       held->say("Deleted " + quoted_name(entry.name));
                                     } else {
                                       held->say(removed.error());
                                     }
                                     return Reply::close();
                                   });
}

std::unique_ptr<List> move_menu(const SharedBrowser& shared, Entry entry, Point pointer, Size bounds) {
  const std::optional<std::string> own = std::get<Place::User>(entry.place.where).folder;
  std::vector<std::optional<std::string>> destinations;
  // An empty destination is the top level, offered only to a preset that lies in a folder. For one
  // in "Drums", with folders "Bass" and "Drums", the destinations are the top level and "Bass".
  if (own) destinations.emplace_back(std::nullopt);
  {
    const auto held = use_shared(shared);
    for (const Folder& f : held->store->tree()) {
      // The tree can hold an entry without a name, the top level, which was already dealt with
      // above and must not be listed twice.
      if (f.name && f.name != own) destinations.push_back(f.name);
    }
  }
  std::vector<std::string> items;
  for (const auto& d : destinations) items.push_back(d.value_or(std::string(ROOT_FOLDER_NAME)));
  // The callback keeps its own copy of the destinations, parallel to the captions, so an index
  // still means the folder that was shown even if the tree has changed since.
  return menu(std::move(items), pointer, bounds, [shared, entry, destinations](std::size_t item, EditorState& state) {
    const auto held = use_shared(shared);
    const std::optional<std::string>& to = destinations[item];
    const Status moved = held->store->move_to(path_of(entry), to);
    if (moved) {
      if (is_current(state, entry)) state.presets().place = Place::user(to);
      // The browser is sent to the destination, so the moved preset stays in view.
      held->select = Place::user(to);
      held->say(std::nullopt);
    } else {
      held->say(moved.error());
    }
    return Reply::close();
  });
}

std::unique_ptr<List> export_menu(const SharedBrowser& shared, Rect button, Size bounds) {
  // The inner nan_max keeps the upper limit from falling below EDGE when the window is narrower
  // than the menu; the menu then starts at EDGE. The vertical axis works the same way.
  const float x = nan_clamp(button.x, menu_place::EDGE, nan_max(bounds.width - menu_place::EDGE - menu_place::WIDTH,
                                                                 menu_place::EDGE));
  const float y = nan_clamp(button.y - EXPORT_MENU_HEIGHT, menu_place::EDGE,
                            nan_max(bounds.height - menu_place::EDGE - EXPORT_MENU_HEIGHT, menu_place::EDGE));
  return std::make_unique<List>(
      Rect{x, y, menu_place::WIDTH, EXPORT_MENU_HEIGHT},
      std::vector<std::string>{"This preset\u2026", "All user presets\u2026"},
      [shared](std::size_t item, EditorState& state) {
        const std::shared_ptr<PresetIo> io = state.presets().io;
        // Exporting the current preset needs only the editor state, so this branch returns before
        // the shared state is borrowed.
        if (item == 0) {
          const auto [name, text] = state.current_preset_text();
          if (io) io->export_file(name + ".preset", text);
          return Reply::close();
        }
        const auto held = use_shared(shared);
        // Without a store an empty LibraryExport takes the place of the library, so both cases go
        // through the same test for presets.
        const LibraryExport library =
            held->store ? export_library(*held->store, state.presets().app) : LibraryExport{};
        if (library.presets == 0) {
          held->say("No user presets to export");
        } else if (io) {
          io->export_file("User presets.presetbank", library.text);
        }
        return Reply::close();
      });
}

}  // namespace quillframe::browser_ops
