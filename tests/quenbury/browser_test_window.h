/*
 * Drives a real EditorView with made-up input against an EditorState whose presets lie in a
 * temporary folder, unless the test passes a store of its own. Gestures such as click, key and
 * type come down to send, which stamps the input with the fake time and then moves that time on;
 * tick moves it further and lets the view do its timed work. Points to press are worked out from
 * the panels' own geometry at the moment of use, after scrolling a list if needed. Helpers that go
 * through browser() need the browser on top, so a menu or dialog above it must be closed first.
 */
#pragma once
// The product's editor over a preset folder in a temporary home, in a window that a test plays
// as a user would: presses, moves, keys and typing at the places the browser draws its rows,
// buttons and menus, with a fake clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "editor/editor_view.h"
#include "editor/fake_link.h"
#include "editor/panels/confirm.h"
#include "presets/user_folder.h"
#include "editor/panels/list.h"
#include "editor/panels/preset_browser.h"
#include "editor/panels/save_as.h"
#include "editor/panels/text_field.h"
#include "presets/dir_store.h"
#include "presets/shared_store.h"
#include "presets/temp_folder.h"
#include "quenbury/editor_definition.h"
#include "quenbury/faceplate.h"
#include "quenbury/factory_presets.h"

namespace quenbury::testing {

using namespace quillframe;
namespace fs = std::filesystem;

constexpr Point EMPTY_LOGO{100, 120};  // a part of the faceplate with no control on it
constexpr Modifiers CTRL{.ctrl = true, .meta = true};  // Ctrl as the Linux window layer sends it

struct BrowserWindow {
  // Declared first so that root can be computed from it, and so that it is destroyed last, after
  // the state and store that work inside the folder.
  quillframe::testing::TempFolder home;
  fs::path root = *user_preset_folder(UserFolderEnvironment{home.path().c_str(), nullptr}, "Ostrel Labs", "Quenbury");
  EditorState state = quenbury::state(
      std::make_unique<quillframe::testing::FakeLink>(std::make_shared<quillframe::testing::LinkRecord>()));
  // Empty until the constructor body has given the state its product and presets, since the view
  // is built from that state.
  std::optional<EditorView> view;
  Pixmap frame;
  double now = 1000;

  // With a store of its own, or the product's folder store under the temporary home.
  explicit BrowserWindow(std::unique_ptr<PresetStore> store = nullptr) {
    state.set_product("Quenbury", "0.3.1");
    if (!store) store = std::make_unique<DirStore>(root);
    state.set_presets(std::move(store), factory_presets());
    view.emplace(state, faceplate_raster());
    const PixelSize size = view->frame_size();
    frame = std::move(*Pixmap::create(static_cast<int>(size.width), static_cast<int>(size.height)));
    view->render(state, frame);
  }

  // Time moves on after the input is handled, so inputs in a row have different times: a first
  // click is a move at 1000, a press at 1001 and a release at 1002.
  void send(RawKind kind) {
    view->handle(state, RawInput{std::move(kind), now});
    now += 1;
  }
  void tick() {
    now += 8;
    view->tick(state, now);
  }
  void move(Point p) { send(RawMove{{}, p}); }
  void press(Point p, MouseButton button = MouseButton::left()) { send(RawPress{{}, p, button}); }
  void release(Point p, MouseButton button = MouseButton::left()) { send(RawRelease{{}, p, button}); }
  void click(Point p) {
    move(p);
    press(p);
    release(p);
  }
  void key(Key k, Modifiers m = {}) {
    send(RawKey{k, m, true});
    send(RawKey{k, m, false});
  }
  void key(Key::Kind kind, Modifiers m = {}) { key(Key::of(kind), m); }
  void type(std::string_view text) {
    for_each_char(text, [&](char32_t c) { key(Key::of_char(c)); });
  }
  // Ctrl+A, then the text, then Enter: a name typed over whatever the field held.
  void retype(std::string_view text) {
    key(Key::of_char('a'), CTRL);
    type(text);
    key(Key::Kind::Enter);
  }

  template <class P>
  const P* top() const {
    return dynamic_cast<const P*>(view->top_panel());
  }
  const PresetBrowser& browser() const {
    const PresetBrowser* b = top<PresetBrowser>();
    if (!b) ADD_FAILURE() << "the browser is not the top panel";
    return *b;
  }
  void open_browser() {
    press(EMPTY_LOGO, MouseButton::right());
    release(EMPTY_LOGO, MouseButton::right());
    ASSERT_NE(top<PresetBrowser>(), nullptr);
  }

  // The middle of a list's row, scrolling the list with the wheel until the row shows.
  Point row_point(const List& list, std::size_t row) {
    const ListGeometry g = list.geometry();
    const float wanted = g.scrolled_to(row);
    if (wanted != g.scroll) {
      const Point inside{g.content.x + 10, g.content.y + 5};
      // The wheel counts in rows, negative to go down: from scroll 0 to a wanted scroll of three
      // rows the delta is -3.
      send(RawWheel{{}, inside, {0, (g.scroll - wanted) / ListGeometry::ROW}});
    }
    // Asked again because the wheel has moved the rows; the geometry read above would give the old
    // place.
    const ListGeometry now_at = list.geometry();
    return {now_at.content.x + 40, now_at.row_top(row) + ListGeometry::ROW / 2};
  }
  std::optional<std::size_t> place_index(std::string_view label) const {
    const auto& rows = browser().rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Rows under a heading are indented by three spaces and headings are not, so "Drums" finds "
      // Drums" and "USER" finds the heading itself. The first match from the top wins.
      if (place_label(rows[i]) == "   " + std::string(label) || place_label(rows[i]) == label) return i;
    }
    return std::nullopt;
  }
  Point place_point(std::string_view label) {
    const std::optional<std::size_t> row = place_index(label);
    // A missing row is recorded with EXPECT and row 0 stands in, because ASSERT can't be used in a
    // function that returns a value.
    EXPECT_TRUE(row) << "no places row " << label;
    return row_point(browser().places_list(), row.value_or(0));
  }
  std::optional<std::size_t> preset_index(std::string_view name) const {
    const auto& entries = browser().entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].name == name) return i;
    }
    return std::nullopt;
  }
  Point preset_point(std::string_view name) {
    const std::optional<std::size_t> row = preset_index(name);
    EXPECT_TRUE(row) << "no preset row " << name;
    return row_point(browser().presets_list(), row.value_or(0));
  }
  // Hovers a row and presses its menu dots.
  void open_row_menu(const List& list, Point row) {
    move(row);
    // The dots are placed from the hovered row, so the move above must come first; it is what
    // turns the point into a row index.
    const Rect dots = PresetBrowser::dots_rect(list.geometry().row_rect(list.hovered().value_or(0)));
    click({dots.x + dots.width / 2, dots.y + dots.height / 2});
    ASSERT_NE(top<List>(), nullptr) << "no row menu";
  }
  void preset_menu(std::string_view name) {
    const Point p = preset_point(name);
    open_row_menu(browser().presets_list(), p);
  }
  void folder_menu(std::string_view folder) {
    const Point p = place_point(folder);
    open_row_menu(browser().places_list(), p);
  }
  // Chooses the row of the top list with that text.
  void choose(std::string_view item) {
    const List* list = top<List>();
    ASSERT_NE(list, nullptr);
    const auto items = list->items();
    const auto found = std::find(items.begin(), items.end(), item);
    ASSERT_NE(found, items.end()) << "no item " << item;
    click(row_point(*list, static_cast<std::size_t>(found - items.begin())));
  }
  void footer(PresetBrowser::Action action) {
    const auto& actions = browser().actions();
    // Looked up by action because a button's position depends on which actions are offered, and
    // that changes with the import and export service.
    const auto found = std::find(actions.begin(), actions.end(), action);
    ASSERT_NE(found, actions.end());
    const Rect b = browser().footer_button(static_cast<std::size_t>(found - actions.begin()));
    click({b.x + b.width / 2, b.y + b.height / 2});
  }
  void press_button(const Rect& b) { click({b.x + b.width / 2, b.y + b.height / 2}); }

  std::string user_preset(std::optional<std::string> folder, std::string_view name, float gain = 0) {
    const std::string text = "version = 0.3.1\nname = " + std::string(name) + "\np1 = " + std::to_string(gain) + "\n";
    // The result is dropped because the folder may be there already, as when a test puts two
    // presets into "Keys".
    if (folder) (void)state.presets().store->add_folder(*folder);
    EXPECT_TRUE(state.presets().store->write(PresetPath::make(folder, std::string(name)), text));
    return text;
  }
  bool exists(std::optional<std::string> folder, std::string_view name) const {
    // Looks at the disk and not at the store, so it tells something only when the window uses its
    // default folder store.
    return fs::exists((folder ? root / *folder : root) / (std::string(name) + ".preset"));
  }
  std::optional<std::string> status() const { return browser().status(); }
  // Read from the session, so unlike status() it needs no browser on top.
  const std::optional<std::string>& flash() const { return state.presets().flash; }
};

}  // namespace quenbury::testing
