/*
 * Turns the factory list and the user store into the rows and labels the browser shows, and guards
 * access to the state it shares with its menus and dialogs. Rows are built afresh from the store
 * at each call, so after a change they must be asked for again; say sets the flag for that.
 */
#include "editor/panels/browser_shared.h"

#include <algorithm>

#include "base/diagnostic.h"
#include "presets/names.h"

namespace quillframe {

std::optional<std::string> PlaceRow::user_folder() const {
  // The place of a heading or new-folder row is just a filler user place, so the kind must be
  // tested before it is read.
  if (kind != Kind::Place) return std::nullopt;
  const auto* user = std::get_if<Place::User>(&place.where);
  return user ? user->folder : std::nullopt;
}

bool PlaceRow::is_user_place() const { return kind == Kind::Place && std::holds_alternative<Place::User>(place.where); }

std::vector<PlaceRow> BrowserShared::place_rows() const {
  std::vector<PlaceRow> rows;
  std::vector<std::string_view> groups;
  for (const FactoryPreset& preset : factory) {
    // Each group is listed once, in the order of its first preset: presets in groups Pads, Bass,
    // Pads give Pads, Bass. The views point into the factory list and are copied into strings for
    // the rows.
    if (std::ranges::find(groups, preset.group) == groups.end()) groups.push_back(preset.group);
  }
  if (!groups.empty()) {
    rows.push_back(PlaceRow::heading_row("FACTORY"));
    for (const std::string_view group : groups) rows.push_back(PlaceRow::place_row(Place::factory(std::string(group))));
  }
  rows.push_back(PlaceRow::heading_row("USER"));
  // Without a store the USER heading and the new-folder row still appear, with no places between
  // them.
  if (store) {
    for (const Folder& folder : store->tree()) rows.push_back(PlaceRow::place_row(Place::user(folder.name)));
  }
  rows.push_back(PlaceRow::new_folder_row());
  return rows;
}

std::vector<Entry> BrowserShared::all() const {
  std::vector<Entry> entries;
  for (const FactoryPreset& preset : factory) {
    entries.push_back({std::string(preset.name), Place::factory(std::string(preset.group))});
  }
  if (store) {
    for (const Folder& folder : store->tree()) {
      for (const std::string& name : folder.presets) entries.push_back({name, Place::user(folder.name)});
    }
  }
  return entries;
}

void BrowserShared::say(std::optional<std::string> text) {
  status = std::move(text);
  changed = true;
}

SharedBrowser::Borrow use_shared(const SharedBrowser& shared) {
  // The borrow lasts as long as the returned object, so callers keep it in a local and limit its
  // scope before calling something that borrows again.
  std::optional<SharedBrowser::Borrow> borrow = shared.try_borrow();
  if (!borrow) stop("the preset browser's shared state is already in use");
  return std::move(*borrow);
}

std::string place_name(const Place& place) {
  if (const auto* factory = std::get_if<Place::Factory>(&place.where)) return factory->group;
  // A user place without a folder is the top level, which has no name in the store and gets the
  // fixed one here.
  return std::get<Place::User>(place.where).folder.value_or(std::string(ROOT_FOLDER_NAME));
}

std::string place_label(const PlaceRow& row) {
  switch (row.kind) {
    case PlaceRow::Kind::Heading: return row.heading;
    case PlaceRow::Kind::Place: return "   " + place_name(row.place);
    case PlaceRow::Kind::NewFolder: return "   + New Folder";
  }
  return {};
}

std::string entry_label(const Entry& entry, bool with_place) {
  if (!with_place) return entry.name;
  const bool factory = std::holds_alternative<Place::Factory>(entry.place.where);
  return entry.name + "  \u00b7  " + (factory ? "Factory \u00b7 " : "User \u00b7 ") + place_name(entry.place);
}

}  // namespace quillframe
