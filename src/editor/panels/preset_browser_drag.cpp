// The preset browser's hover and drag: which user row shows its menu dots, and a user preset
// dragged onto another user folder of the places column, with its target outline and ghost.

#include "editor/panels/preset_browser.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "editor/editor_state.h"
#include "editor/panels/dialog_drawing.h"

namespace quillframe {

// Only a row whose user_folder() gives a name counts, so other places show no menu dots. The size
// check drops a hovered index that lies past the current rows.
std::optional<std::size_t> PresetBrowser::hovered_user_place() const {
  const std::optional<std::size_t> row = places_->hovered();
  if (row && *row < rows_.size() && rows_[*row].user_folder()) return row;
  return std::nullopt;
}

// An index past the end counts as not a user entry, so callers may pass a list row without
// checking it first.
bool PresetBrowser::is_user_entry(std::size_t entry) const {
  return entry < entries_.size() && std::holds_alternative<Place::User>(entries_[entry].place.where);
}

std::optional<std::size_t> PresetBrowser::hovered_user_entry() const {
  const std::optional<std::size_t> row = presets_->hovered();
  if (row && is_user_entry(*row)) return row;
  return std::nullopt;
}

// Gives a row only while a drag is going. The bounds tests are written as negations, so a NaN
// coordinate fails them as well.
std::optional<std::size_t> PresetBrowser::drop_target(Point p) const {
  if (!drag_.dragging()) return std::nullopt;
  const ListGeometry g = places_->geometry();
  if (!(g.content.x <= p.x && p.x < g.content.x + g.content.width)) return std::nullopt;
  if (!(g.content.y <= p.y && p.y < g.content.y + g.content.height)) return std::nullopt;
  // Adding the scroll turns a point in the visible content into one in the whole list. With the
  // list scrolled by 1.5 rows, a point half a row below the content's top gives floor(2.0), the
  // third row.
  const float row = std::floor((p.y - g.content.y + g.scroll) / BrowserGeometry::ROW);
  if (!(row >= 0) || row >= static_cast<float>(rows_.size())) return std::nullopt;
  const auto index = static_cast<std::size_t>(row);
  // The dragged preset's own place is no target, so dropping it where it already lies moves
  // nothing.
  if (!rows_[index].is_user_place() || rows_[index].place == entries_[drag_.item()].place) return std::nullopt;
  return index;
}

Rect PresetBrowser::ghost_rect(Point pointer, std::string_view name) const {
  return geometry_.ghost(pointer, lettering_->text()->width(lettering_->face(), name, dialog::LABEL_SIZE, 1));
}

// The order matters to draw: the target's mark comes first when there is one, and the ghost is
// last.
std::vector<Rect> PresetBrowser::drag_rects() const {
  if (!drag_.dragging()) return {};
  std::vector<Rect> rects;
  if (const std::optional<std::size_t> target = drop_target(drag_.at())) {
    rects.push_back(geometry_.drop_mark(places_->geometry().row_top(*target)));
  }
  rects.push_back(ghost_rect(drag_.at(), entries_[drag_.item()].name));
  return rects;
}

Reply PresetBrowser::end_drag(Point p, EditorState& state) {
  // The target and the dragged index are read before the reset, because drop_target gives nothing
  // once no drag is going.
  const std::optional<std::size_t> target = drop_target(p);
  const std::size_t dragged = drag_.item();
  drag_.reset();
  if (!target) {
    highlight_loaded(state);  // the press that began the drag highlighted the dragged row
    return Reply::redraw();
  }
  const Entry entry = entries_[dragged];
  const std::optional<std::string> to = rows_[*target].user_folder();
  {
    const auto held = use_shared(shared_);
    // A failed move leaves the session and the chosen place as they were and puts the error in the
    // status line. A successful one makes the destination the chosen place and clears the status.
    const Status moved =
        held->store->move_to(PresetPath::make(std::get<Place::User>(entry.place.where).folder, entry.name), to);
    if (!moved) {
      held->status = moved.error();
    } else {
      PresetSession& session = state.presets();
      // If the moved preset is the one the session has loaded, the session follows it to its new
      // place; the entry still holds the old place for this comparison.
      if (session.place == entry.place && session.name == entry.name) session.place = Place::user(to);
      place_ = Place::user(to);
      held->status.reset();
    }
  }
  // Taken after the session's place may have changed, so the snapshot holds the new place.
  seen_ = seen_in(state);
  rebuild_places();
  rebuild_presets(state);
  return Reply::redraw();
}

}  // namespace quillframe
