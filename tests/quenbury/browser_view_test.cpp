// The preset browser through the product's editor view over a real folder store in a temporary
// home, used as a user would: opened with a right press on the bare faceplate; saving as, renaming,
// moving by menu and by drag, deleting after confirming, new folders, search, stepping, export
// and re-import; and every message word for word.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "browser_test_window.h"
#include "editor/preset_io.h"
#include "presets/library.h"
#include "presets/outside_file.h"

namespace quenbury {
namespace {

using namespace quillframe;
using testing::BrowserWindow;
using testing::CTRL;
using testing::EMPTY_LOGO;
using Action = PresetBrowser::Action;
namespace fs = std::filesystem;

// Records what the browser asks of the window's import and export service.
struct IoDouble final : PresetIo {
  std::vector<std::pair<std::string, std::string>> exported;
  // Filled by the test and handed out oldest first, one for each take_event call.
  std::deque<IoEvent> events;
  int imports = 0;
  // Decides whether the footer offers Share; set it before the browser opens.
  bool shares = false;
  // What share returns: empty stands for success, and a text is the error shown to the user.
  std::optional<std::string> share_error;
  void export_file(std::string_view name, std::string_view bytes) override { exported.emplace_back(name, bytes); }
  // Only counted. The bytes of an imported file reach the editor separately, as an Imported event
  // that the test queues.
  void import_file(EditorState&) override { ++imports; }
  bool can_share() const override { return shares; }
  std::optional<std::string> share(std::string_view, std::string_view) override { return share_error; }
  std::optional<IoEvent> take_event() override {
    if (events.empty()) return std::nullopt;
    IoEvent e = std::move(events.front());
    events.pop_front();
    return e;
  }
};

// Copies the texts, so a result can be kept and compared after the list has changed its rows.
std::vector<std::string> labels(const List& list) { return {list.items().begin(), list.items().end()}; }

TEST(BrowserView, ARightPressOnTheBareFaceplateOpensTheBrowserAndOnAControlItsOwnMenu) {
  BrowserWindow w;
  const Control& knob = w.state.layout().controls.front();
  // The press alone has to open the menu: the panels are counted before any release is sent.
  w.press({knob.rect.x + knob.rect.width / 2, knob.rect.y + knob.rect.height / 2}, MouseButton::right());
  ASSERT_EQ(w.view->open_panels(), 1u);
  EXPECT_EQ(w.top<PresetBrowser>(), nullptr) << "the knob's own menu, not the browser";
  EXPECT_NE(w.top<List>(), nullptr);
  w.key(Key::Kind::Escape);
  EXPECT_EQ(w.view->open_panels(), 0u);
  w.press(EMPTY_LOGO);  // the left button does nothing there
  w.release(EMPTY_LOGO);
  EXPECT_EQ(w.view->open_panels(), 0u);

  w.open_browser();
  const PresetBrowser& b = w.browser();
  // The faceplate is 150 high, so the panel gets 150 - 16 = 134 and starts at (150 - 134) / 2 = 8.
  EXPECT_EQ(b.rect(), (Rect{385, 8, 520, 134})) << "centred, the faceplate less 16 high";
  EXPECT_EQ(place_label(b.rows().front()), "FACTORY");
  EXPECT_EQ(place_label(b.rows().back()), "   + New Folder");
  EXPECT_EQ(b.place(), Place::factory("Subtle")) << "the first factory group without a current preset";
  EXPECT_TRUE(w.view->takes_text());
  // No import and export service is set in this window, so Export, Import and Share are missing
  // from the footer.
  EXPECT_EQ(b.actions(), (std::vector<Action>{Action::Random, Action::Init, Action::Save, Action::SaveAs}));
  w.key(Key::Kind::Escape);
  EXPECT_EQ(w.view->open_panels(), 0u);
}

// One preset is carried through the whole test, each step starting from the file and selection the
// step before left: Drums/Punch, Drums/Thump, Thump at the top level, Drums/Thump again, then
// gone.
TEST(BrowserView, SavesAsANewNameIntoAFolderRenamesMovesAndDeletesIt) {
  BrowserWindow w;
  ASSERT_TRUE(w.state.presets().store->add_folder("Drums"));
  w.open_browser();

  // Save as: the name typed over "New Preset", the folder chosen from the list.
  w.footer(Action::SaveAs);
  const SaveAs* dialog = w.top<SaveAs>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->name().text(), "New Preset");
  EXPECT_EQ(dialog->folder(), std::nullopt);
  // No select-all comes first: the typed text has to replace the suggested name, or the file would
  // not be called just "Punch".
  w.type("Punch");
  w.press_button(dialog->folder_rect());
  ASSERT_NE(w.top<List>(), nullptr);
  // "Uncategorised" is how the top level is shown; in the dialog it is the empty folder seen
  // above.
  EXPECT_EQ(labels(*w.top<List>()), (std::vector<std::string>{"Uncategorised", "Drums"}));
  w.choose("Drums");
  // Compares addresses, so it must be the same dialog back on top and not a new one; the pointer
  // can therefore be used further.
  ASSERT_EQ(w.top<SaveAs>(), dialog);
  EXPECT_EQ(dialog->folder(), "Drums");
  w.press_button(action_button(dialog->rect()));
  EXPECT_EQ(w.flash(), "Saved \u201cPunch\u201d");
  EXPECT_TRUE(w.exists("Drums", "Punch"));
  ASSERT_NE(w.top<PresetBrowser>(), nullptr);
  w.click(w.place_point("Drums"));
  ASSERT_TRUE(w.preset_index("Punch"));
  EXPECT_EQ(w.browser().presets_list().active(), w.preset_index("Punch")) << "the current preset is selected";

  // Rename through the row menu.
  w.preset_menu("Punch");
  EXPECT_EQ(labels(*w.top<List>()), (std::vector<std::string>{"Rename", "Move to\u2026", "Delete"}));
  w.choose("Rename");
  const TextField* field = w.top<TextField>();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->hint(), "Preset Name");
  w.retype("Thump");
  EXPECT_EQ(w.top<TextField>(), nullptr);
  EXPECT_TRUE(w.exists("Drums", "Thump"));
  EXPECT_FALSE(w.exists("Drums", "Punch"));
  EXPECT_EQ(w.state.presets().name, "Thump") << "the current preset follows its file";
  EXPECT_EQ(w.status(), std::nullopt);

  // Move by menu to the top level.
  w.preset_menu("Thump");
  w.choose("Move to\u2026");
  // Drums is the one folder in the store, so with it left out the top level is the sole target.
  EXPECT_EQ(labels(*w.top<List>()), std::vector<std::string>{"Uncategorised"}) << "its own folder is left out";
  w.choose("Uncategorised");
  EXPECT_TRUE(w.exists(std::nullopt, "Thump"));
  EXPECT_EQ(w.state.presets().place, Place::user());
  EXPECT_EQ(w.browser().place(), Place::user());

  // Move by drag back into the folder: a travel of 4 is still a click.
  const Point from = w.preset_point("Thump");
  w.press(from);
  // Three across and two down is about 3.6 in a straight line, too short to draw any drag marks.
  w.move({from.x + 3, from.y + 2});
  EXPECT_TRUE(w.browser().drag_rects().empty());
  const Point drums = w.place_point("Drums");
  // Ten to the left is past the travel that still counts as a click, so the drag is under way
  // before the pointer reaches the places list.
  w.move({from.x - 10, from.y});
  w.move(drums);
  const std::vector<Rect> marks = w.browser().drag_rects();
  ASSERT_EQ(marks.size(), 2u) << "the target's outline and the ghost";
  // The outline comes first in the vector and the ghost second; the width is 168.
  EXPECT_EQ(marks[0].width, 170 - 2);
  w.release(drums);
  EXPECT_TRUE(w.exists("Drums", "Thump"));
  EXPECT_EQ(w.browser().place(), Place::user("Drums"));
  EXPECT_EQ(w.state.presets().place, Place::user("Drums"));

  // Delete after confirming.
  w.preset_menu("Thump");
  w.choose("Delete");
  const Confirm* confirm = w.top<Confirm>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->message(), "Delete \u201cThump\u201d?");
  EXPECT_EQ(confirm->caption(), "Delete");
  w.press_button(action_button(confirm->rect()));
  EXPECT_FALSE(w.exists("Drums", "Thump"));
  EXPECT_EQ(w.status(), "Deleted \u201cThump\u201d");
  EXPECT_EQ(w.state.presets().place, std::nullopt) << "the session points at no deleted preset";
}

// Opens the browser three times to try the rules in turn: with no user presets it shows the
// factory, with user presets but none loaded the first user place that has some, and with a loaded
// preset that preset's place.
TEST(BrowserView, FirstOpensOnTheLoadedPresetsPlaceElseOnTheUsersPresets) {
  BrowserWindow w;
  w.open_browser();
  EXPECT_EQ(w.browser().place(), Place::factory("Subtle")) << "no user presets: the factory";
  w.key(Key::Kind::Escape);

  w.user_preset("Keys", "Rhodes");
  w.user_preset("Pads", "Warm");
  w.open_browser();
  EXPECT_EQ(w.browser().place(), Place::user("Keys")) << "nothing loaded: the first place with presets";
  const List& places = w.browser().places_list();
  const ListGeometry g = places.geometry();
  const std::size_t keys = w.place_index("Keys").value();
  EXPECT_GE(g.row_top(keys), g.content.y);
  EXPECT_LE(g.row_top(keys) + ListGeometry::ROW, g.content.y + g.content.height) << "the row is in view";
  w.key(Key::Kind::Escape);

  // False steps backwards, and with nothing loaded that wraps round to the end of the order.
  // Posting only leaves the request; the tick after it has it carried out.
  w.state.requests().post({EditorRequest::StepPreset{false}});  // the last preset: Pads/Warm
  w.tick();
  w.open_browser();
  EXPECT_EQ(w.browser().place(), Place::user("Pads"));
}

// The three targets share one window, so each round relies on the one before having left Rhodes
// listed in Keys.
TEST(BrowserView, ADragOverItsOwnFolderAFactoryRowOrAHeadingChangesNothing) {
  BrowserWindow w;
  w.user_preset("Keys", "Rhodes");
  // Set by hand, without loading anything, so that the browser opens on the folder whose row is
  // dragged.
  w.state.presets().place = Place::user("Keys");
  w.open_browser();
  for (const std::string_view over : {"Keys", "Subtle", "USER"}) {
    const Point from = w.preset_point("Rhodes");
    w.press(from);
    w.move({from.x - 30, from.y});
    // Worked out in mid-drag, and it may send a wheel to bring the row into view, so the drag has
    // to outlast a scroll of the places list.
    const Point target = w.place_point(over);
    w.move(target);
    // Over a folder that would take the preset there are two rectangles, the outline and the
    // ghost.
    EXPECT_EQ(w.browser().drag_rects().size(), 1u) << over << ": only the ghost, no target";
    w.release(target);
    EXPECT_TRUE(w.exists("Keys", "Rhodes")) << over;
  }
}

TEST(BrowserView, APressThatLoadsNothingLeavesTheLoadedPresetHighlighted) {
  BrowserWindow w;
  w.user_preset("Keys", "Lead");
  w.user_preset("Keys", "Pad");
  w.open_browser();
  w.click(w.place_point("Keys"));
  w.click(w.preset_point("Pad"));
  ASSERT_EQ(w.state.presets().name, "Pad");
  // Kept as the yardstick for both gestures below. It stays comparable because neither adds,
  // removes or renames a preset, so Pad keeps its row.
  const std::optional<std::size_t> pad = w.browser().presets_list().active();
  ASSERT_EQ(pad, w.preset_index("Pad"));
  // A drag from Lead that ends on no folder, and a press on Lead released on Pad's row.
  const Point lead = w.preset_point("Lead");
  w.press(lead);
  w.move({lead.x - 30, lead.y + 40});
  w.release({lead.x - 30, lead.y + 40});
  EXPECT_EQ(w.browser().presets_list().active(), pad) << "after a drag that moved nothing";
  w.press(lead);
  // No move is sent in between, so this is a press and release on different rows and not a drag.
  w.release(w.preset_point("Pad"));
  EXPECT_EQ(w.browser().presets_list().active(), pad) << "after a press released elsewhere";
  EXPECT_EQ(w.state.presets().name, "Pad");
  EXPECT_TRUE(w.exists("Keys", "Lead"));
}

TEST(BrowserView, SaveAsOverAListedPresetThatCannotBeReadAsksBeforeReplacing) {
  // Two ways to be unreadable: a lone byte E9, which is not valid UTF-8, and a file one byte over
  // the size limit. Each gets a window, and so a temporary home, of its own.
  for (const std::string& contents : {std::string("name = caf\xE9\n"), std::string(PRESET_FILE_LIMIT + 1, 'x')}) {
    BrowserWindow w;
    // The file is put there past the store, so the folder has to be made by hand first.
    fs::create_directories(w.root);
    quillframe::testing::put_file(w.root / "Odd.preset", contents);
    w.open_browser();
    w.footer(Action::SaveAs);
    ASSERT_NE(w.top<SaveAs>(), nullptr);
    w.key(Key::Kind::End);
    // Twenty are more than the ten characters of "New Preset"; the extra ones meet an empty field
    // and do nothing.
    for (int i = 0; i < 20; ++i) w.key(Key::Kind::Backspace);
    w.type("Odd");
    w.key(Key::Kind::Enter);
    const Confirm* confirm = w.top<Confirm>();
    ASSERT_NE(confirm, nullptr) << contents.size();
    EXPECT_EQ(confirm->message(), "Replace \u201cOdd\u201d?");
    // Compared byte for byte: asking the question must not have touched the file.
    EXPECT_EQ(quillframe::testing::file_text(w.root / "Odd.preset"), contents) << "nothing replaced before the answer";
  }
}

TEST(BrowserView, ANewFolderIsNamedInPlaceAndDeletedWithItsCountedPresets) {
  BrowserWindow w;
  w.open_browser();
  w.click(w.place_point("+ New Folder"));
  const TextField* field = w.top<TextField>();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "New Folder");
  EXPECT_EQ(field->hint(), "Folder Name");
  // The folder is on disk before it has been named, so typing a name and pressing Enter amounts to
  // a rename of "New Folder".
  EXPECT_TRUE(fs::is_directory(w.root / "New Folder"));
  w.type("Bass");
  w.key(Key::Kind::Enter);
  EXPECT_TRUE(fs::is_directory(w.root / "Bass"));
  EXPECT_EQ(w.browser().place(), Place::user("Bass"));

  // One case for each wording of the question: no preset, exactly one, and several with their
  // number.
  const struct {
    int presets;
    const char* question;
  } cases[] = {
      {0, "Delete \u201cBass\u201d?"},
      {1, "Delete \u201cBass\u201d and its preset?"},
      {3, "Delete \u201cBass\u201d and its 3 presets?"},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < c.presets; ++i) w.user_preset("Bass", "Sub " + std::to_string(i));
    // The presets were written straight to the store, behind the open browser, so time passes here
    // before its menu is used.
    w.tick();
    w.folder_menu("Bass");
    EXPECT_EQ(labels(*w.top<List>()), (std::vector<std::string>{"Rename", "Delete"}));
    w.choose("Delete");
    ASSERT_NE(w.top<Confirm>(), nullptr);
    EXPECT_EQ(w.top<Confirm>()->message(), c.question);
    w.press_button(cancel_button(w.top<Confirm>()->rect()));
    EXPECT_TRUE(fs::is_directory(w.root / "Bass"));
    // Cancelling has kept the presets, so they are taken out here and the next case starts from an
    // empty folder and counts only its own.
    for (int i = 0; i < c.presets; ++i) (void)w.state.presets().store->remove({"Sub " + std::to_string(i), "Bass"});
  }
  w.user_preset("Bass", "Sub");
  // Points the session into the folder, so that deleting the folder has a place to clear; without
  // this the check for an empty place below would prove nothing.
  w.state.presets().place = Place::user("Bass");
  w.tick();
  w.folder_menu("Bass");
  w.choose("Delete");
  // Enter accepts the question just as its action button does.
  w.key(Key::Kind::Enter);
  EXPECT_FALSE(fs::exists(w.root / "Bass"));
  EXPECT_EQ(w.status(), "Deleted \u201cBass\u201d");
  EXPECT_EQ(w.state.presets().place, std::nullopt);
  EXPECT_EQ(w.browser().place(), Place::user()) << "a deleted place falls back to the top level";
}

// Tries three ways for the naming to end: Escape on an empty folder removes it, Escape on a folder
// that has gained a preset keeps it, and a committed name keeps it under that name.
TEST(BrowserView, EscapeBeforeNamingANewFolderTakesItBackWhileItIsEmpty) {
  BrowserWindow w;
  w.open_browser();
  w.click(w.place_point("+ New Folder"));
  ASSERT_TRUE(fs::is_directory(w.root / "New Folder"));
  w.key(Key::Kind::Escape);
  EXPECT_EQ(w.top<TextField>(), nullptr);
  EXPECT_FALSE(fs::exists(w.root / "New Folder"));
  w.tick();
  EXPECT_EQ(w.browser().place(), Place::user());
  EXPECT_FALSE(w.place_index("New Folder"));

  // Something saved into it meanwhile (another instance): the folder stays.
  w.click(w.place_point("+ New Folder"));
  // The name "New Folder" is free again because the first Escape took that folder away, so this
  // preset lands in the folder being named.
  w.user_preset("New Folder", "Kept");
  w.key(Key::Kind::Escape);
  EXPECT_TRUE(w.exists("New Folder", "Kept"));
  // A name typed and committed is no dismissal.
  w.click(w.place_point("+ New Folder"));
  w.type("Bass");
  w.key(Key::Kind::Enter);
  EXPECT_TRUE(fs::is_directory(w.root / "Bass"));
}

TEST(BrowserView, ARefusedRenameKeepsTheFieldOpenWithTheStoresMessageAndWhatWasTyped) {
  BrowserWindow w;
  w.user_preset("Keys", "Rhodes");
  w.user_preset("Keys", "Organ");
  w.state.presets().place = Place::user("Keys");
  w.open_browser();
  struct Case {
    const char* typed;
    const char* message;
  };
  // In order: a name already taken, a path separator, a leading dot, and a name that is empty once
  // its spaces are trimmed.
  const Case cases[] = {
      {"Organ", "a preset called \"Keys/Organ\" already exists"},
      {"a/b", "\"a/b\" can't be a preset name (no / \\ : or leading dot)"},
      {".hidden", "\".hidden\" can't be a preset name (no / \\ : or leading dot)"},
      {"  ", "a preset needs a name"},
  };
  for (const Case& c : cases) {
    w.preset_menu("Rhodes");
    w.choose("Rename");
    w.retype(c.typed);
    const TextField* field = w.top<TextField>();
    ASSERT_NE(field, nullptr) << c.typed;
    EXPECT_EQ(field->text(), c.typed);
    // The browser and the field above it.
    EXPECT_EQ(w.view->open_panels(), 2u);
    // Closes the field first, because status() needs the browser on top; the message must still be
    // there after the field has gone.
    w.key(Key::Kind::Escape);
    EXPECT_EQ(w.status(), c.message);
  }
  EXPECT_TRUE(w.exists("Keys", "Rhodes"));
  w.preset_menu("Rhodes");
  w.choose("Rename");
  w.retype("  Wurli  ");
  EXPECT_TRUE(w.exists("Keys", "Wurli")) << "surrounding spaces are trimmed";
  // The last refused case left "a preset needs a name" in the status line, so a rename that works
  // must also clear the old message.
  EXPECT_EQ(w.status(), std::nullopt);
}

TEST(BrowserView, SearchesEveryPlaceIgnoringCaseAndSpacesAndEmptyingItShowsThePlaceAgain) {
  BrowserWindow w;
  w.user_preset(std::nullopt, "Grit Lead");
  w.user_preset("Keys", "Soft Keys");
  w.open_browser();
  // The rows of the place the browser opened on, copied before the search replaces them. With user
  // presets on disk that is a user place and not a factory group.
  const std::vector<std::string> subtle = labels(w.browser().presets_list());
  // Typed without clicking anything first: text goes to the search as soon as the browser is open.
  w.type("  GRIT ");
  EXPECT_EQ(labels(w.browser().presets_list()),
            (std::vector<std::string>{"Soft Grit  \u00b7  Factory \u00b7 Subtle", "Grit Lead  \u00b7  User \u00b7 Uncategorised"}));
  w.type("x");
  EXPECT_TRUE(labels(w.browser().presets_list()).empty());
  // Two spaces, GRIT, one space and the x make 2 + 4 + 1 + 1 = 8 characters, so eight presses
  // empty the search exactly.
  for (int i = 0; i < 8; ++i) w.key(Key::Kind::Backspace);
  EXPECT_EQ(labels(w.browser().presets_list()), subtle);
}

// Walks down one factory group, from entry 0 by click to 1 by keys and 2 by a step request, so the
// group must hold at least three presets.
TEST(BrowserView, LoadsOnChoiceStepsWithTheKeysAndFollowsSteppingFromTheFaceplate) {
  BrowserWindow w;
  w.open_browser();
  const std::string first = w.browser().entries()[0].name;
  w.click(w.preset_point(first));
  EXPECT_EQ(w.state.presets().name, first);
  EXPECT_EQ(w.state.presets().place, Place::factory("Subtle"));
  ASSERT_NE(w.top<PresetBrowser>(), nullptr) << "the browser stays open";
  // The arrow moves on from the row that was clicked, and Enter loads the row it reached.
  w.key(Key::Kind::ArrowDown);
  w.key(Key::Kind::Enter);
  const std::string second = w.browser().entries()[1].name;
  EXPECT_EQ(w.state.presets().name, second);
  EXPECT_EQ(w.browser().presets_list().active(), 1u);

  // True steps forwards. The request doesn't pass through the browser, which is open and has to
  // move its selection along.
  w.state.requests().post({EditorRequest::StepPreset{true}});
  w.tick();
  EXPECT_EQ(w.state.presets().name, w.browser().entries()[2].name);
  EXPECT_EQ(w.browser().presets_list().active(), 2u) << "the browser shows the stepped preset";

  w.footer(Action::Save);
  ASSERT_NE(w.top<SaveAs>(), nullptr) << "a factory preset is saved as";
  EXPECT_EQ(w.top<SaveAs>()->name().text(), w.state.presets().name.value_or(""));
  EXPECT_EQ(w.top<SaveAs>()->folder(), std::nullopt) << "a factory place is no folder to save into";
}

TEST(BrowserView, SavesInPlaceAndAsksBeforeReplacing) {
  BrowserWindow w;
  w.user_preset("Keys", "Rhodes");
  w.open_browser();
  w.click(w.place_point("Keys"));
  w.click(w.preset_point("Rhodes"));
  // Saving a loaded user preset writes over its own file without a question, which is why one
  // panel is still open afterwards.
  w.footer(Action::Save);
  EXPECT_EQ(w.flash(), "Saved \u201cRhodes\u201d");
  EXPECT_EQ(w.view->open_panels(), 1u);

  w.footer(Action::SaveAs);
  ASSERT_NE(w.top<SaveAs>(), nullptr);
  EXPECT_EQ(w.top<SaveAs>()->folder(), "Keys") << "the session's place";
  // Nothing was changed in the dialog, so name and folder are those of the file just saved and the
  // question must come.
  w.key(Key::Kind::Enter);
  const Confirm* confirm = w.top<Confirm>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->message(), "Replace \u201cRhodes\u201d?");
  EXPECT_EQ(confirm->caption(), "Replace");
  EXPECT_EQ(confirm->rect().width, 260);
  EXPECT_EQ(confirm->rect().height, 74);
  w.press_button(action_button(confirm->rect()));
  EXPECT_EQ(w.top<Confirm>(), nullptr);
  EXPECT_EQ(w.flash(), "Saved \u201cRhodes\u201d");
}

TEST(BrowserView, ASaveAsNameTheStoreRefusesStaysInTheDialog) {
  BrowserWindow w;
  w.open_browser();
  w.footer(Action::SaveAs);
  w.type("../up");
  w.key(Key::Kind::Enter);
  const SaveAs* dialog = w.top<SaveAs>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->error(), "\"../up\" can't be a preset name (no / \\ : or leading dot)");
  EXPECT_EQ(dialog->name().text(), "../up");
  // Under root the typed name would lead to the folder above it, so that is where a stray file
  // would turn up.
  EXPECT_FALSE(fs::exists(w.root.parent_path() / "up.preset"));
}

TEST(BrowserView, ExportsEveryUserPresetAndReimportsThemRenamed) {
  BrowserWindow w;
  auto io = std::make_shared<IoDouble>();
  w.state.set_preset_io(io);
  w.open_browser();
  // The four basic actions and two more; the double says it can't share, so the seventh is left
  // out.
  EXPECT_EQ(w.browser().actions().size(), 6u) << "export and import join, share does not";
  w.footer(Action::Export);
  EXPECT_EQ(labels(*w.top<List>()), (std::vector<std::string>{"This preset\u2026", "All user presets\u2026"}));
  w.choose("All user presets\u2026");
  EXPECT_EQ(w.status(), "No user presets to export");
  EXPECT_TRUE(io->exported.empty());

  w.user_preset(std::nullopt, "Grit");
  w.user_preset("Keys", "Rhodes");
  w.footer(Action::Export);
  w.choose("All user presets\u2026");
  ASSERT_EQ(io->exported.size(), 1u);
  EXPECT_EQ(io->exported[0].first, "User presets.presetbank");
  EXPECT_TRUE(is_library(io->exported[0].second));

  w.footer(Action::Export);
  w.choose("This preset\u2026");
  ASSERT_EQ(io->exported.size(), 2u);
  // No preset has been loaded in this window, and the current sound then goes by the name Init.
  EXPECT_EQ(io->exported[1].first, "Init.preset");

  // Feeds the exported bank back while its originals are still there, so both names clash: Grit
  // becomes "Grit 2" and Keys/Rhodes becomes "Keys/Rhodes 2", which makes two imported and two
  // renamed.
  io->events.push_back({IoEvent::Imported{io->exported[0].second}});
  // The event waits in the double until the editor asks for it, which this tick brings about.
  w.tick();
  EXPECT_EQ(w.flash(), "Imported 2 presets (2 renamed)");
  EXPECT_TRUE(w.exists(std::nullopt, "Grit 2"));
  EXPECT_TRUE(w.exists("Keys", "Rhodes 2"));
  EXPECT_EQ(w.status(), "Imported 2 presets (2 renamed)") << "the flash shows in the status line";
  w.click(w.place_point("Uncategorised"));
  EXPECT_TRUE(w.preset_index("Grit 2"));

  w.footer(Action::Import);
  EXPECT_EQ(io->imports, 1);
}

TEST(BrowserView, ShareSaysLinkCopiedOrTheError) {
  BrowserWindow w;
  auto io = std::make_shared<IoDouble>();
  io->shares = true;
  w.state.set_preset_io(io);
  w.open_browser();
  EXPECT_EQ(w.browser().actions().size(), 7u);
  w.footer(Action::Share);
  EXPECT_EQ(w.status(), "Link copied");
  // The state holds the same double through the shared pointer, so the change counts from the next
  // share without setting the service again.
  io->share_error = "no network";
  w.footer(Action::Share);
  EXPECT_EQ(w.status(), "no network");
}

TEST(BrowserView, AMoveMenuWithTenFoldersScrollsToTheLastOne) {
  BrowserWindow w;
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(w.state.presets().store->add_folder("Folder " + std::to_string(i)));
  w.user_preset(std::nullopt, "Grit");
  // Makes the browser open on the top level, where Grit is listed.
  w.state.presets().place = Place::user();
  w.open_browser();
  w.preset_menu("Grit");
  w.choose("Move to\u2026");
  const List* menu = w.top<List>();
  ASSERT_NE(menu, nullptr);
  // Just the ten folders: Grit already lies at the top level, so "Uncategorised" is not offered.
  EXPECT_EQ(menu->items().size(), 10u);
  EXPECT_EQ(menu->rect().height, 150 - 4) << "no taller than the faceplate less 4";
  EXPECT_GE(menu->rect().y, 2);
  // The faceplate is 150 high, so a list from 2 to 148 keeps 2 free above and below and is 146
  // high at most.
  EXPECT_LE(menu->rect().y + menu->rect().height, 148);
  EXPECT_TRUE(menu->geometry().has_bar());
  // The last row lies below the visible part; choose scrolls the menu with the wheel before it
  // clicks.
  w.choose("Folder 9");
  EXPECT_TRUE(w.exists("Folder 9", "Grit"));
}

TEST(BrowserView, ASaveAsFolderListWithTenFoldersStaysOnTheFaceplateAndScrolls) {
  BrowserWindow w;
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(w.state.presets().store->add_folder("Folder " + std::to_string(i)));
  // Asks for the dialog by request, so it opens without the browser beneath it.
  w.state.requests().post({EditorRequest::SavePresetAs{}});
  w.tick();
  const SaveAs* dialog = w.top<SaveAs>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->rect(), (Rect{505, 10, 280, 130}));
  w.press_button(dialog->folder_rect());
  const List* list = w.top<List>();
  ASSERT_NE(list, nullptr);
  // The ten folders and "Uncategorised": unlike the move menu, this list leaves no place out.
  EXPECT_EQ(list->items().size(), 11u);
  EXPECT_GE(list->rect().y, 2);
  EXPECT_LE(list->rect().y + list->rect().height, 148);
  w.choose("Folder 9");
  // The dialog stayed open beneath the list, so the pointer taken before is still good.
  EXPECT_EQ(dialog->folder(), "Folder 9");
}

TEST(BrowserView, APresetGoneSinceTheListingSaysSo) {
  BrowserWindow w;
  w.user_preset(std::nullopt, "Grit");
  w.user_preset(std::nullopt, "Broken");
  // Makes sure the file has the name written to next, so that the bad text replaces this preset
  // and doesn't add another.
  ASSERT_TRUE(fs::exists(w.root / "Broken.preset"));
  // Still laid out like a preset, but p1 has a word where a number belongs, so the file is there
  // and can't be loaded.
  quillframe::testing::put_file(w.root / "Broken.preset", "version = 0.3.1\nname = Broken\np1 = loud\n");
  w.open_browser();
  w.click(w.place_point("Uncategorised"));
  // Taken before the file is removed, so that the click lands on a row the browser still lists.
  const Point grit = w.preset_point("Grit");
  fs::remove(w.root / "Grit.preset");
  w.click(grit);
  EXPECT_EQ(w.status(), "\u201cGrit\u201d has gone");
  w.click(w.preset_point("Broken"));
  ASSERT_TRUE(w.status());
  // Only the opening with the preset's name is checked; the reason after the colon is left open.
  EXPECT_TRUE(w.status()->starts_with("\u201cBroken\u201d: ")) << *w.status();
}

}  // namespace
}  // namespace quenbury
