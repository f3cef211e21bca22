#pragma once
// What the preset browser shares with the menus and dialogs it opens: the status text, the place
// to show next, the store and the factory list, and the flag that makes the browser rebuild.
// Also the browser's rows: the places column (headings, places, the new-folder row) and the
// preset entries, with their labels.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/shared_cell.h"
#include "editor/factory_preset.h"
#include "editor/place.h"
#include "presets/names.h"
#include "presets/shared_store.h"

namespace quillframe {

// One preset row: its name and where it lives.
struct Entry {
  std::string name;
  Place place;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// One row of the places column.
struct PlaceRow {
  enum class Kind { Heading, Place, NewFolder };
  Kind kind = Kind::Heading;
  std::string heading;  // for a heading
  Place place = Place::user();  // for a place

  static PlaceRow heading_row(std::string text) { return {Kind::Heading, std::move(text), Place::user()}; }
  static PlaceRow place_row(Place place) { return {Kind::Place, {}, std::move(place)}; }
  static PlaceRow new_folder_row() { return {Kind::NewFolder, {}, Place::user()}; }

  // The folder of a user folder row (not the top level).
  std::optional<std::string> user_folder() const;
  bool is_user_place() const;
};

struct BrowserShared {
  std::optional<std::string> status;
  std::optional<Place> select;  // the place the browser shows next
  std::shared_ptr<SharedStore> store;
  std::span<const FactoryPreset> factory;
  bool changed = false;  // set by every operation: the browser rebuilds on its next update

  // "FACTORY" and the factory groups (when there are any), "USER" and the store's places, and
  // the new-folder row.
  std::vector<PlaceRow> place_rows() const;
  // Every factory preset, then every user preset folder by folder, in the store's order.
  std::vector<Entry> all() const;
  // Sets or clears the status, and marks the browser for a rebuild.
  void say(std::optional<std::string> text);
};

using SharedBrowser = SharedCell<BrowserShared>;

// The browser's shared state held for one call; a second use at once stops the program.
SharedBrowser::Borrow use_shared(const SharedBrowser& shared);

// "Uncategorised" for the top level, else the folder's name; a factory place gives its group.
std::string place_name(const Place& place);
// Three spaces and the place's name, "+ New Folder", or the heading itself.
std::string place_label(const PlaceRow& row);
// The name alone, or with the place for a search: "Pad  ·  User · Drums".
std::string entry_label(const Entry& entry, bool with_place);

}  // namespace quillframe
