#pragma once
// PresetBrowser: the panel over the faceplate with the places where presets live on the left and
// the presets of the chosen place (or of a search) on the right. It loads a preset on choice,
// runs the footer's actions (browser_footer.h), shows the outcome in its status line, and opens
// the folder and preset operations (browser_ops.h): row menus, rename, delete, move, new
// folders, drag and drop, export and save as. Where things lie: browser_geometry.h.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/panels/browser_footer.h"
#include "editor/panels/browser_geometry.h"
#include "editor/panels/browser_shared.h"
#include "editor/panels/list.h"
#include "editor/panels/text_field.h"
#include "ui/lettering.h"
#include "ui/pointer.h"

namespace quillframe {

class PresetIo;

class PresetBrowser final : public Panel {
 public:
  using Action = BrowserAction;

  // Places and presets from the store and the factory list; the session says where to start.
  PresetBrowser(Rect rect, std::shared_ptr<SharedStore> store, std::span<const FactoryPreset> factory,
                const EditorState& state);

  // Rebuilds the two columns from the store, the search text and the chosen place.
  void rebuild_places();
  void rebuild_presets(const EditorState& state);
  // Loads the preset of an entry; the browser stays open.
  Reply load(std::size_t index, EditorState& state);
  // Gives an event to the lists and acts on what they chose.
  Reply forward(const RawInput& input, EditorState& state);
  // Opens the save-as dialog over the browser, with the chosen user folder preselected.
  Reply save_as(EditorState& state);

  // The footer's actions, left to right, and where each button lies.
  const std::vector<Action>& actions() const { return footer_.actions(); }
  Rect footer_button(std::size_t index) const { return footer_.button(index); }
  const BrowserGeometry& geometry() const { return geometry_; }
  // The menu dots of a row of a list.
  static Rect dots_rect(const Rect& row) { return BrowserGeometry::dots(row); }

  // What the browser shows.
  const Place& place() const { return place_; }
  const std::vector<PlaceRow>& rows() const { return rows_; }
  const std::vector<Entry>& entries() const { return entries_; }
  const List& places_list() const { return *places_; }
  const List& presets_list() const { return *presets_; }
  const TextField& search() const { return search_; }
  std::optional<std::string> status() const;
  const SharedBrowser& shared() const { return shared_; }
  Size bounds() const { return bounds_; }

  // Drag and drop: the places row a dragged preset would land on, and the marks drawn.
  std::optional<std::size_t> drop_target(Point p) const;
  std::vector<Rect> drag_rects() const;
  Rect ghost_rect(Point pointer, std::string_view name) const;

  Rect rect() const override { return geometry_.rect; }
  void draw(Pixmap& target, const Transform& transform) override;
  CursorShape cursor(Point point) const override;
  Reply input(const RawInput& input, EditorState& state) override;
  std::optional<Rect> opaque() const override;
  bool takes_text() const override { return true; }
  Reply update(EditorState& state, float scale) override;

 private:
  struct Seen {
    std::optional<std::string> name;
    std::optional<Place> place;
    std::optional<std::string> flash;
    friend bool operator==(const Seen&, const Seen&) = default;
  };
  using Choice = std::shared_ptr<std::optional<std::size_t>>;

  static Seen seen_in(const EditorState& state);
  void set_search(std::string_view text);
  Reply press(const RawPress& press, const RawInput& input, EditorState& state);
  Reply release(const RawInput& input, EditorState& state);
  Reply move(const RawMove& move, const RawInput& input, EditorState& state);
  Reply key(const RawKey& key, const RawInput& input, EditorState& state);
  Reply run(Action action, EditorState& state);
  Reply row_menu(Point p);
  Reply end_drag(Point p, EditorState& state);
  // The row of the preset the session has loaded, when it is listed.
  std::optional<std::size_t> loaded_row(const EditorState& state) const;
  // The presets list's highlight on that row, or on none.
  void highlight_loaded(const EditorState& state);
  Reply after_choice(EditorState& state);
  Reply new_folder();
  std::optional<std::size_t> hovered_user_place() const;
  std::optional<std::size_t> hovered_user_entry() const;
  bool is_user_entry(std::size_t entry) const;

  BrowserGeometry geometry_;
  Size bounds_;
  SharedBrowser shared_;
  std::shared_ptr<PresetIo> io_;
  const Lettering* lettering_;
  std::vector<PlaceRow> rows_;
  std::vector<Entry> entries_;
  std::unique_ptr<List> places_;
  std::unique_ptr<List> presets_;
  Choice chosen_place_ = std::make_shared<std::optional<std::size_t>>();
  Choice chosen_preset_ = std::make_shared<std::optional<std::size_t>>();
  Place place_ = Place::user();
  TextField search_;
  std::string applied_search_;
  Seen seen_;
  std::optional<std::string> current_name_;  // the session's preset, for selecting its row
  std::optional<Place> current_place_;
  BrowserFooter footer_;
  HotItem close_hot_;
  PressDrag drag_{ROW_DRAG_THRESHOLD};  // a press on a user preset, dragged to another folder
};

// The browser for the editor, centred on the faceplate; nothing without a store.
std::unique_ptr<PresetBrowser> browser_for(const EditorState& state);
// Where the browser and the editor's own save-as dialog are centred (BrowserGeometry::centred_on).
Rect browser_rect(Size faceplate);

}  // namespace quillframe
