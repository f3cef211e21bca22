// The preset browser: building its two columns, loading on choice, routing input to the
// search, the lists and the footer, and its actions. Hover and drag: preset_browser_drag.cpp;
// drawing: preset_browser_draw.cpp.

#include "editor/panels/preset_browser.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "base/overloaded.h"
#include "editor/editor_state.h"
#include "editor/panels/browser_ops.h"
#include "editor/panels/browser_search.h"
#include "editor/panels/save_as_dialog.h"
#include "editor/panels/dialog_drawing.h"
#include "editor/preset_io.h"

namespace quillframe {
namespace {

// The first place of the user's that holds presets (the top level, then each folder); nothing
// when the user has none.
std::optional<Place> first_user_place(const std::vector<Folder>& tree) {
  for (const Folder& folder : tree) {
    if (!folder.presets.empty()) return Place::user(folder.name);
  }
  return std::nullopt;
}

// The pointer position of an event that has one; keys and the other kinds give nothing.
std::optional<Point> position_of(const RawInput& input) {
  return std::visit(Overloaded{
                        [](const RawPress& e) { return std::optional(e.position); },
                        [](const RawRelease& e) { return std::optional(e.position); },
                        [](const RawMove& e) { return std::optional(e.position); },
                        [](const RawWheel& e) { return std::optional(e.position); },
                        [](const auto&) { return std::optional<Point>(); },
                    },
                    input.kind);
}

// The scroll that puts a row in the middle of a list, held to its range.
float centred_scroll(const List& list, std::size_t row) {
  const ListGeometry g = list.geometry();
  // In a list with 100 of content height, row 10 gives 180 - 41 = 139, which leaves 41 above and
  // below the row. Row 1 gives -23, which is held to 0.
  return g.clamp_scroll(static_cast<float>(row) * ListGeometry::ROW - (g.content.height - ListGeometry::ROW) / 2);
}

}  // namespace

Rect browser_rect(Size faceplate) { return BrowserGeometry::centred_on(faceplate).rect; }

// Gives null when the state has no preset setup, so the caller must check before it opens the
// browser.
std::unique_ptr<PresetBrowser> browser_for(const EditorState& state) {
  const auto setup = state.preset_setup();
  if (!setup) return nullptr;
  return std::make_unique<PresetBrowser>(browser_rect(state.base_size()), setup->first, setup->second, state);
}

// The place shown first is the session's own, else the place of the first entry with the session's
// name, else the first user place with presets, else the first factory group. It must be settled
// before the two rebuilds at the end, which select and filter by it.
PresetBrowser::PresetBrowser(Rect rect, std::shared_ptr<SharedStore> store, std::span<const FactoryPreset> factory,
                             const EditorState& state)
    : geometry_{rect},
      bounds_(state.base_size()),
      shared_(SharedBrowser::make()),
      io_(state.presets().io),
      lettering_(&lettering()),
      search_(geometry_.search(), "", nullptr),
      footer_(geometry_, io_.get(), *lettering_) {
  {
    // Borrowed in a block of its own so that the borrow ends before the later calls borrow the
    // shared state again. The store has to be in place before all() and tree() are asked for.
    const auto held = use_shared(shared_);
    held->store = std::move(store);
    held->factory = factory;
  }
  search_.set_hint("Search");
  const PresetSession& session = state.presets();
  if (session.place) {
    place_ = *session.place;
  } else {
    const std::vector<Entry> all = use_shared(shared_)->all();
    // Only the name is known here, so among presets of the same name the first in the order of
    // all() decides the place.
    const auto named = session.name ? std::ranges::find(all, *session.name, &Entry::name) : all.end();
    // Nothing loaded from a place: the user's own presets come first, so that they are in
    // view rather than below the factory groups; a store without presets shows the factory.
    if (named != all.end()) {
      place_ = named->place;
    } else if (const std::optional<Place> mine = first_user_place(use_shared(shared_)->store->tree())) {
      place_ = *mine;
    } else if (!factory.empty()) {
      place_ = Place::factory(std::string(factory.front().group));
    }
  }
  // Taken at construction, so the first update rebuilds only if the session has changed since or
  // the shared state asks for it.
  seen_ = seen_in(state);
  rebuild_places();
  rebuild_presets(state);
}

// The parts of the session whose change makes update rebuild both columns.
PresetBrowser::Seen PresetBrowser::seen_in(const EditorState& state) {
  const PresetSession& s = state.presets();
  return {s.name, s.place, s.flash};
}

std::optional<Rect> PresetBrowser::opaque() const { return dialog::inside_corners(geometry_.rect); }

std::optional<std::string> PresetBrowser::status() const { return use_shared(shared_)->status; }

// ---- columns ----------------------------------------------------------------------------

void PresetBrowser::rebuild_places() {
  // Labels and marks are built in step with rows_, so a row number from the list is also an index
  // into rows_.
  rows_ = use_shared(shared_)->place_rows();
  std::vector<std::string> labels;
  std::vector<std::uint8_t> marks;
  std::optional<std::size_t> selected;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    labels.push_back(place_label(rows_[i]));
    marks.push_back(rows_[i].kind == PlaceRow::Kind::Heading ? std::uint8_t{Theme::DIM_TEXT} : std::uint8_t{0});
    // The kind is tested as well, so a heading whose place field happens to equal place_ is not
    // taken for it.
    if (rows_[i].kind == PlaceRow::Kind::Place && rows_[i].place == place_) selected = i;
  }
  Choice chosen = chosen_place_;
  // The action only records the row, and after_choice acts on it once the list's input call has
  // returned. Acting here would let rebuild_places destroy the list whose action is still running.
  places_ = std::make_unique<List>(geometry_.places(), std::move(labels), [chosen](std::size_t row, EditorState&) {
    *chosen = row;
    return Reply::redraw();
  });
  places_->set_marks(std::move(marks));
  // When place_ has no row, the new list stays at the top with nothing active.
  if (selected) {
    places_->set_active(selected);
    places_->set_scroll(centred_scroll(*places_, *selected));
  }
}

// Fills the right column: the presets of place_ while the search is empty, else the matches from
// all places. The list is replaced, so its scroll, hover and pressed row start afresh.
void PresetBrowser::rebuild_presets(const EditorState& state) {
  const std::vector<Entry> all = use_shared(shared_)->all();
  const std::string query = search_key(search_.text());
  // Remembers which text the rows belong to; key compares against it to notice an edit.
  applied_search_ = search_.text();
  entries_.clear();
  std::vector<std::string> labels;
  for (const Entry& entry : all) {
    if (query.empty() ? entry.place == place_ : matches_search(query, entry.name)) {
      labels.push_back(entry_label(entry, !query.empty()));
      // Added together with its label, so a row of the list is also an index into entries_, as
      // load and the drag expect.
      entries_.push_back(entry);
    }
  }
  Choice chosen = chosen_preset_;
  presets_ = std::make_unique<List>(geometry_.presets(), std::move(labels), [chosen](std::size_t row, EditorState&) {
    *chosen = row;
    return Reply::redraw();
  });
  if (const std::optional<std::size_t> row = loaded_row(state)) {
    presets_->set_active(*row);
    presets_->set_scroll(centred_scroll(*presets_, *row));
  }
  // A drag was armed with a row number of the old entries_, which may now mean another preset.
  drag_.reset();
}

// Finds the loaded preset among the rows shown. Name and place must both match, because the same
// name can occur in several places. A session that lacks either, or a preset filtered out by place
// or search, gives nothing.
std::optional<std::size_t> PresetBrowser::loaded_row(const EditorState& state) const {
  const PresetSession& session = state.presets();
  if (!session.place || !session.name) return std::nullopt;
  const auto found = std::ranges::find(entries_, Entry{*session.name, *session.place});
  if (found == entries_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - entries_.begin());
}

// Clears the highlight when the loaded preset is not among the rows.
void PresetBrowser::highlight_loaded(const EditorState& state) { presets_->set_active(loaded_row(state)); }

void PresetBrowser::set_search(std::string_view text) {
  search_.set_text(text);
  // Marks the text as applied, so the next key is not taken for an edit. The rows are not rebuilt
  // here, which leaves that to the caller.
  applied_search_ = search_.text();
}

// ---- loading ------------------------------------------------------------------------------

Reply PresetBrowser::load(std::size_t index, EditorState& state) {
  // Row numbers arrive through the choice slot, so one beyond the current entries is ignored.
  if (index >= entries_.size()) return Reply::none();
  const Entry entry = entries_[index];
  // A failed load puts its error in the status and leaves the highlight for the caller to settle;
  // a successful one clears the status and highlights the row.
  if (const Status loaded = state.load_preset_at(entry.place, entry.name); !loaded) {
    use_shared(shared_)->status = loaded.error();
    return Reply::redraw();
  }
  use_shared(shared_)->status.reset();
  presets_->set_active(index);
  return Reply::redraw();
}

// ---- input ----------------------------------------------------------------------------------

Reply PresetBrowser::input(const RawInput& input, EditorState& state) {
  return std::visit(Overloaded{
                        [&](const RawPress& e) { return press(e, input, state); },
                        [&](const RawRelease&) { return release(input, state); },
                        [&](const RawMove& e) { return move(e, input, state); },
                        [&](const RawWheel&) { return forward(input, state); },
                        [&](const RawKey& e) { return key(e, input, state); },
                        [](const auto&) { return Reply::none(); },
                    },
                    input.kind);
}

// Offers the press to the close cross, the search, the footer, the three-dot marks and the lists
// in turn; the first of the earlier ones to take it keeps it from the rest.
Reply PresetBrowser::press(const RawPress& e, const RawInput& input, EditorState& state) {
  const Point p = e.position;
  // Drops a drag left from an earlier press, whichever part takes this one.
  drag_.reset();
  if (geometry_.close().contains(p)) return Reply::close();
  if (geometry_.search().contains(p)) return search_.input(input, state);
  // The footer's button number is an index into actions(), an order that run relies on too when it
  // looks up the button for Export.
  if (const std::optional<std::size_t> button = footer_.at(p)) return run(actions()[*button], state);
  // Tested before the lists see the press, so opening a row's menu neither makes the row active
  // nor chooses it on release.
  Reply menu = row_menu(p);
  if (!std::holds_alternative<Reply::None>(menu.kind)) return menu;
  if (const std::optional<std::size_t> row = presets_->geometry().row_at(p); row && is_user_entry(*row)) {
    // Only arms the drag. The press still goes on to the list, so a release without a drag loads
    // the preset as a plain click.
    drag_.press(*row, p);
  }
  return forward(input, state);
}

Reply PresetBrowser::row_menu(Point p) {
  if (const std::optional<std::size_t> row = hovered_user_place()) {
    const Rect row_rect = places_->geometry().row_rect(*row);
    if (dots_rect(row_rect).contains(p)) {
      const std::string folder = *rows_[*row].user_folder();
      // The last argument tells the menu whether this folder is the place now shown.
      return Reply::open(browser_ops::folder_menu(shared_, folder, row_rect, p, bounds_, place_ == Place::user(folder)));
    }
  }
  if (const std::optional<std::size_t> row = hovered_user_entry()) {
    const Rect row_rect = presets_->geometry().row_rect(*row);
    if (dots_rect(row_rect).contains(p)) {
      return Reply::open(browser_ops::preset_menu(shared_, entries_[*row], row_rect, p, bounds_));
    }
  }
  return Reply::none();
}

Reply PresetBrowser::release(const RawInput& input, EditorState& state) {
  // The release of a drag returns here, before forward could let the list choose the pressed row.
  if (drag_.dragging()) return end_drag(std::get<RawRelease>(input.kind).position, state);
  // Forgets a press that was armed but did not become a drag.
  drag_.reset();
  (void)search_.input(input, state);
  Reply reply = forward(input, state);
  // A press highlights its row; a release that loaded nothing (off the row, or a load that
  // failed) leaves the highlight on the preset that is loaded.
  highlight_loaded(state);
  return reply;
}

Reply PresetBrowser::move(const RawMove& e, const RawInput& input, EditorState& state) {
  const Point p = e.position;
  // When no drag is running, drag_.move decides whether this movement starts one; if not, the move
  // is ordinary hovering.
  if (drag_.dragging() || drag_.move(p)) {
    // The rects are taken before and after the move, so the old position is repainted along with
    // the new one.
    std::vector<Rect> damage = drag_rects();
    drag_.move(p);
    for (const Rect& r : drag_rects()) damage.push_back(r);
    return Reply::damage(std::move(damage));
  }

  // Each part tracks the pointer for itself, and the replies are combined so that no damage is
  // lost when the pointer passes from one to another.
  std::vector<Rect> damage = footer_.track(p);
  const Rect close = geometry_.close();
  for (const Rect& r : close_hot_.track({&close, 1}, p)) damage.push_back(r);
  Reply reply = Reply::damage_if_any(std::move(damage));
  reply = Reply::combine(std::move(reply), search_.input(input, state));
  return Reply::combine(std::move(reply), forward(input, state));
}

// Enter, the up and down arrows and the page keys drive the preset list. Everything else, Home and
// End included, goes to the search field, so typing filters without a click into it first.
Reply PresetBrowser::key(const RawKey& e, const RawInput& input, EditorState& state) {
  if (!e.pressed) return Reply::none();
  switch (e.key.kind) {
    case Key::Kind::Enter:
    case Key::Kind::ArrowUp:
    case Key::Kind::ArrowDown:
    case Key::Kind::PageUp:
    case Key::Kind::PageDown: {
      Reply reply = presets_->input(input, state);
      // Only Enter makes the list record a choice; the other keys here just move the highlight,
      // without loading.
      if (const std::optional<std::size_t> chosen = std::exchange(*chosen_preset_, std::nullopt)) {
        return Reply::combine(std::move(reply), load(*chosen, state));
      }
      return reply;
    }
    default: break;
  }
  Reply reply = search_.input(input, state);
  // Only a changed text filters again; a key that leaves it alone passes on the field's own reply.
  // Emptying the text brings back the presets of place_.
  if (search_.text() != applied_search_) {
    rebuild_presets(state);
    return Reply::redraw();
  }
  return reply;
}

// Passes input to the lists and then carries out what they chose.
Reply PresetBrowser::forward(const RawInput& input, EditorState& state) {
  const std::optional<Point> p = position_of(input);
  const bool pointed = std::holds_alternative<RawPress>(input.kind) || std::holds_alternative<RawWheel>(input.kind);
  Reply reply = Reply::none();
  // A press or wheel goes only to the list under the pointer. Moves and releases go to both, so
  // that the list the pointer has left can drop its hover, pressed row or thumb drag.
  if (!pointed || (p && places_->rect().contains(*p))) reply = Reply::combine(std::move(reply), places_->input(input, state));
  if (!pointed || (p && presets_->rect().contains(*p))) {
    reply = Reply::combine(std::move(reply), presets_->input(input, state));
  }
  return Reply::combine(std::move(reply), after_choice(state));
}

Reply PresetBrowser::after_choice(EditorState& state) {
  // Taking the row empties the slot, so a choice is acted on once. A place choice is handled first
  // and returns without looking at the preset slot.
  if (const std::optional<std::size_t> row = std::exchange(*chosen_place_, std::nullopt); row && *row < rows_.size()) {
    const PlaceRow chosen = rows_[*row];
    switch (chosen.kind) {
      case PlaceRow::Kind::Place:
        place_ = chosen.place;
        // Cleared before the presets are rebuilt; with a search left in place they would show its
        // matches instead of the chosen place.
        set_search("");
        rebuild_places();
        rebuild_presets(state);
        return Reply::redraw();
      case PlaceRow::Kind::NewFolder: return new_folder();
      case PlaceRow::Kind::Heading: return Reply::none();
    }
  }
  if (const std::optional<std::size_t> row = std::exchange(*chosen_preset_, std::nullopt)) return load(*row, state);
  return Reply::none();
}

// Creates the folder in the store, shows it as the current place and opens a name field over its
// row. On failure the error becomes the status and the place stays as it was.
Reply PresetBrowser::new_folder() {
  // Declared outside the block so that the result outlives the borrow, which must end before
  // rebuild_places borrows the shared state again.
  Result<std::string> made = fail("");
  {
    const auto held = use_shared(shared_);
    made = held->store->create_folder();
    if (!made) {
      held->say(made.error());
    } else {
      held->say(std::nullopt);
    }
  }
  if (!made) {
    rebuild_places();
    return Reply::redraw();
  }
  place_ = Place::user(*made);
  set_search("");
  rebuild_places();
  const auto row = std::ranges::find_if(rows_, [&](const PlaceRow& r) { return r.kind == PlaceRow::Kind::Place && r.place == place_; });
  // A folder that has no row leaves nowhere to put the name field, so it keeps the name the store
  // gave it.
  if (row == rows_.end()) return Reply::redraw();
  const auto index = static_cast<std::size_t>(row - rows_.begin());
  // row_rect depends on the scroll, so the scroll is settled before the name field takes its rect.
  places_->set_scroll(centred_scroll(*places_, index));
  return Reply::open(browser_ops::new_folder_name(shared_, *made, places_->geometry().row_rect(index)));
}

Reply PresetBrowser::run(Action action, EditorState& state) {
  // Borrows the shared state for this one assignment only, so no borrow is held while the state or
  // io_ does its work.
  const auto say = [&](std::optional<std::string> text) { use_shared(shared_)->status = std::move(text); };
  switch (action) {
    case Action::Export: {
      // Finds the footer button that belongs to the action, so the menu opens at that button even
      // if the order of actions() changes.
      const auto index = static_cast<std::size_t>(std::ranges::find(actions(), action) - actions().begin());
      return Reply::open(browser_ops::export_menu(shared_, footer_.button(index), bounds_));
    }
    case Action::Import:
      if (io_) io_->import_file(state);
      return Reply::redraw();
    case Action::Share: {
      if (!io_) return Reply::none();
      const auto [name, text] = state.current_preset_text();
      const std::optional<std::string> error = io_->share(name, text);
      // share gives an error text or nothing, and nothing means success.
      say(error ? *error : std::string("Link copied"));
      return Reply::redraw();
    }
    case Action::Random:
      state.randomise_preset();
      say(std::nullopt);
      return Reply::redraw();
    case Action::Init:
      state.init_preset();
      say(std::nullopt);
      return Reply::redraw();
    case Action::Save: {
      SaveInPlace saved = state.save_preset_in_place();
      // With no user preset to write over, Save becomes Save As.
      if (saved.kind == SaveInPlace::Kind::NoUserPreset) return save_as(state);
      // Only a failure sets the status here; a successful save leaves it as it is.
      if (saved.kind == SaveInPlace::Kind::Failed) say(std::move(saved.error));
      return Reply::redraw();
    }
    case Action::SaveAs: return save_as(state);
  }
  return Reply::none();
}

Reply PresetBrowser::save_as(EditorState& state) {
  const auto* user = std::get_if<Place::User>(&place_.where);
  // Offers the folder now shown as the target; a factory place offers none.
  std::unique_ptr<SaveAs> dialog = save_as_dialog(state, geometry_.rect, user ? user->folder : std::nullopt);
  if (!dialog) return Reply::none();
  return Reply::open(std::move(dialog));
}

// ---- update -----------------------------------------------------------------------------------

Reply PresetBrowser::update(EditorState& state, float) {
  const Seen now = seen_in(state);
  bool rebuild = false;
  {
    // The block ends this borrow before place_rows and the rebuilds take their own.
    const auto held = use_shared(shared_);
    if (now != seen_) {
      // Only a new flash replaces the status; one already seen must not come back over a later
      // message.
      if (now.flash && now.flash != seen_.flash) held->status = now.flash;
      seen_ = now;
      rebuild = true;
    }
    // Tested apart from the session, so the flag is reset even when a rebuild is already due and
    // does not cause a second one at the next update.
    if (std::exchange(held->changed, false)) rebuild = true;
    if (!rebuild) return Reply::none();
    // Taken out as it is used, so a requested place is applied once and does not override a later
    // choice.
    if (held->select) place_ = *std::exchange(held->select, std::nullopt);
  }
  // Fetched ahead of rebuild_places, because the check below needs the rows as they are now. A
  // place that no longer has a row, such as a deleted folder, gives way to the user's top level.
  rows_ = use_shared(shared_)->place_rows();
  if (std::ranges::none_of(rows_, [&](const PlaceRow& r) { return r.kind == PlaceRow::Kind::Place && r.place == place_; })) {
    place_ = Place::user();
  }
  rebuild_places();
  rebuild_presets(state);
  return Reply::redraw();
}

}  // namespace quillframe
