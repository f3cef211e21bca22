// The dialogs and the preset browser on a small faceplate of a test definition: the buttons'
// hot damage, the save-as folder list's placement and its prompt, the footer on a narrow
// faceplate, the place rows without factory presets, and where menus go.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/fake_link.h"
#include "editor/inert_binding.h"
#include "editor/panels/browser_ops.h"
#include "editor/panels/save_as_dialog.h"
#include "editor/panels/menu_place.h"
#include "editor/panels/preset_browser.h"
#include "editor/preset_io.h"
#include "editor/text_prompt.h"
#include "presets/dir_store.h"
#include "presets/temp_folder.h"

namespace quillframe {
namespace {

using testing::FakeLink;
using testing::InertBinding;
using testing::LinkRecord;
using testing::TempFolder;

// A single parameter with a single control is the least definition the panels here are tested on.
constexpr std::array<ParamSpec, 1> TABLE = {ParamSpec::continuous("Level", 0, 10, 5).id(1)};
constexpr std::array<Control, 1> CONTROLS = {{{{10, 10, 40, 40}, "level", nullptr, ControlKind::knob(), 0}}};
constexpr Layout WIDE{CONTROLS, {}, {600, 400}};
constexpr Layout NARROW{CONTROLS, {}, {200, 400}};

// temp is declared before state and so destroyed after it: the folder stays in place for as long
// as the state holds a store on its path.
struct Editor {
  TempFolder temp;
  EditorState state;
  explicit Editor(const Layout& layout)
      : state(layout, TABLE, bindings(), std::make_unique<FakeLink>(std::make_shared<LinkRecord>())) {
    state.set_presets(std::make_unique<DirStore>(temp.path()), {});
  }
  static Bindings bindings() {
    Bindings b;
    b.push_back(std::make_unique<InertBinding>());
    return b;
  }
};

// Does nothing when called; the browser test only needs an import and export service to be present
// when the footer's actions are listed.
struct NoIo final : PresetIo {
  void export_file(std::string_view, std::string_view) override {}
  void import_file(EditorState&) override {}
  std::optional<IoEvent> take_event() override { return std::nullopt; }
};

template <class T>
bool is(const Reply& r) {
  return std::holds_alternative<T>(r.kind);
}

TEST(Dialogs, MovingFromCancelToTheActionDamagesBothAndWithinOneNothing) {
  Editor e(WIDE);
  // The buttons sit 10 inside the dialog's right and bottom edges with a gap of 6. The right edge
  // is 360, so the action runs from 278 to 350 and Cancel from 200 to 272; both end at 164, and
  // the dialog at 174.
  Confirm confirm({100, 100, 260, 74}, "Delete \u201cPad\u201d?", "Delete", [](EditorState&) { return Reply::close(); });
  const Rect cancel = cancel_button(confirm.rect());
  const Rect action = action_button(confirm.rect());
  EXPECT_EQ(cancel, (Rect{200, 142, 72, 22}));
  EXPECT_EQ(action, (Rect{278, 142, 72, 22}));
  // Makes Cancel the hot button first. Without this move the next one would be an entry and not a
  // move within the same button.
  confirm.input({RawMove{{}, {cancel.x + 5, cancel.y + 5}}}, e.state);
  EXPECT_TRUE(is<Reply::None>(confirm.input({RawMove{{}, {cancel.x + 9, cancel.y + 5}}}, e.state)));
  const Reply across = confirm.input({RawMove{{}, {action.x + 5, action.y + 5}}}, e.state);
  ASSERT_TRUE(is<Reply::Damage>(across));
  // Both the button left and the button entered have to be repainted, or the old one would keep
  // its highlight.
  EXPECT_EQ(std::get<Reply::Damage>(across.kind).rects, (std::vector<Rect>{cancel, action}));
  EXPECT_EQ(confirm.cursor({action.x + 5, action.y + 5}), CursorShape::PointingHand);
  EXPECT_EQ(confirm.cursor({110, 110}), CursorShape::Arrow);
  EXPECT_TRUE(is<Reply::Close>(confirm.input({RawPress{{}, {cancel.x + 1, cancel.y + 1}, MouseButton::left()}}, e.state)));
  // A press inside the dialog but off both buttons must not close it.
  EXPECT_TRUE(is<Reply::Redraw>(confirm.input({RawPress{{}, {110, 110}, MouseButton::left()}}, e.state)));
}

TEST(Dialogs, TheFolderListOpensBelowTheBoxOrAboveItNearTheBottomAndShowsEightRows) {
  Editor e(WIDE);
  std::vector<std::string> folders;
  for (int i = 0; i < 10; ++i) folders.push_back("F" + std::to_string(i));
  // The folder box spans y + 37 to y + 59. From y = 20 a list of 150 fits below, ending at 229.
  // From y = 260 it would end at 469 on a faceplate 400 high, so it opens above, from 147 to 297.
  for (const float y : {20.0f, 260.0f}) {
    auto cell = std::make_shared<std::optional<std::string>>("F9");
    SaveAs dialog({100, y, 280, 130}, "Pad", folders, cell, WIDE.size, nullptr);
    Reply opened = dialog.folder_list(e.state);
    ASSERT_TRUE(is<Reply::Open>(opened));
    // Only borrowed: the reply in opened owns the panel, so list is valid as long as opened is.
    const auto* list = dynamic_cast<const List*>(std::get<Reply::Open>(opened.kind).panel.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rect().height, 150) << "eight rows and the frame";
    EXPECT_EQ(list->rect().x, 162);
    EXPECT_EQ(list->rect().width, 208);
    if (y == 20) {
      EXPECT_EQ(list->rect().y, y + 59) << "below";
    } else {
      EXPECT_EQ(list->rect().y + list->rect().height, y + 37) << "above";
    }
    // F9 has index 9 among the folders but row 10 in the list, so one row stands before the
    // folders. That makes eleven rows for eight places, hence the scrolling.
    EXPECT_EQ(list->active(), 10u) << "the chosen folder";
    EXPECT_EQ(list->scroll(), list->geometry().max_scroll()) << "the last one scrolled as far as it goes";
  }
}

// Keeps the sending ends for the test to answer.
struct Prompts final : TextPrompt {
  // Replies and messages grow together, so the same index means the same prompt in both.
  std::vector<PromptReply> replies;
  std::vector<std::string> messages;
  Prompt prompt(std::string_view message, std::string_view) override {
    messages.emplace_back(message);
    Prompt p;
    // The sending end is taken before the prompt goes to the dialog; through it the test can
    // answer later, at a moment of its choosing.
    replies.push_back(p.reply());
    return p;
  }
};

TEST(Dialogs, SaveAsOffersThePromptOnceAndSavesItsAnswer) {
  Editor e(WIDE);
  auto prompts = std::make_shared<Prompts>();
  e.state.set_text_prompt(prompts);
  std::vector<std::string> saved;
  // Plays the saving side: the name "bad" is refused, which must leave the dialog open with the
  // error, and other names close it.
  SaveAs dialog({100, 20, 280, 130}, "Pad", {}, nullptr, WIDE.size,
                [&](const std::string& name, const std::optional<std::string>&, EditorState&) -> Result<Reply> {
                  saved.push_back(name);
                  if (name == "bad") return fail("no good");
                  return Reply::close();
                });
  EXPECT_TRUE(dialog.takes_text());
  // The prompt is offered by polling, not by the constructor, so the dialog takes typing itself
  // until this first call.
  dialog.poll(e.state);
  EXPECT_FALSE(dialog.takes_text()) << "the prompt takes the typing";
  EXPECT_EQ(prompts->messages, std::vector<std::string>{"Save Preset As"});
  prompts->replies[0].send("bad");
  // An answer only waits after send; the poll picks it up and runs the save.
  EXPECT_TRUE(is<Reply::Redraw>(dialog.poll(e.state)));
  EXPECT_EQ(dialog.error(), "no good");
  // A further poll after the refusal must not bring the prompt back by itself, or the user could
  // not read the error in peace.
  dialog.poll(e.state);
  EXPECT_EQ(prompts->messages.size(), 1u) << "offered once; a press on the name asks again";
  const Rect name = dialog.name_rect();
  dialog.input({RawPress{{}, {name.x + 5, name.y + 5}, MouseButton::left()}}, e.state);
  ASSERT_EQ(prompts->messages.size(), 2u);
  prompts->replies[1].send("good");
  EXPECT_TRUE(is<Reply::Close>(dialog.poll(e.state)));
  EXPECT_EQ(saved, (std::vector<std::string>{"bad", "good"}));
}

TEST(Browser, WithoutFactoryPresetsTheFirstRowIsUserAndTheFooterShrinksOnANarrowFaceplate) {
  Editor e(NARROW);
  e.state.set_preset_io(std::make_shared<NoIo>());
  const std::unique_ptr<PresetBrowser> browser = browser_for(e.state);
  ASSERT_NE(browser, nullptr);
  // Margins of 8 at the sides and 40 at top and bottom: 200 - 16 = 184 and 400 - 80 = 320.
  EXPECT_EQ(browser->rect(), (Rect{8, 40, 184, 320}));
  EXPECT_EQ(place_label(browser->rows().front()), "USER");
  EXPECT_EQ(browser->place(), Place::user());
  ASSERT_EQ(browser->actions().size(), 6u) << "none is dropped";
  const Rect& r = browser->rect();
  // Carries the end of the previous button, so each one is held against its left neighbour. All
  // six have to fit between x = 13 and x = 191.
  float last_end = 0;
  for (std::size_t i = 0; i < browser->actions().size(); ++i) {
    const Rect b = browser->footer_button(i);
    EXPECT_GE(b.x, r.x + 5);
    EXPECT_GE(b.x, last_end) << "in order, not overlapping";
    // Shrinking must still leave whole widths.
    EXPECT_EQ(b.width, std::trunc(b.width));
    last_end = b.x + b.width;
  }
  EXPECT_LE(last_end, r.x + r.width - 1) << "inside the panel";
}

TEST(Browser, WithoutAStoreThereIsNoBrowserAndNoSaveAsDialog) {
  // No set_presets call here, unlike in Editor, so the state has no store and both makers have to
  // answer with null.
  EditorState state(WIDE, TABLE, Editor::bindings(), std::make_unique<FakeLink>(std::make_shared<LinkRecord>()));
  EXPECT_EQ(browser_for(state), nullptr);
  EXPECT_EQ(save_as_dialog(state, {0, 0, 600, 400}, std::nullopt), nullptr);
}

TEST(Browser, ASaveAsFolderHintPicksTheFolderIgnoringCaseOrJoinsTheList) {
  Editor e(WIDE);
  ASSERT_TRUE(e.state.presets().store->add_folder("Drums"));
  // The hint differs from the stored folder only in case and competes with "Other" from the
  // caller; the hint wins, and the dialog shows the stored spelling.
  e.state.presets().folder_hint = "DRUMS";
  std::unique_ptr<SaveAs> dialog = save_as_dialog(e.state, {0, 0, 600, 400}, std::string("Other"));
  EXPECT_EQ(dialog->folder(), "Drums");
  EXPECT_EQ(dialog->name().text(), "New Preset");
  // Centred on the faceplate: (600 - 280) / 2 = 160 and (400 - 130) / 2 = 135.
  EXPECT_EQ(dialog->rect(), (Rect{160, 135, 280, 130}));
  // This folder is not in the store, yet it has to be offered and chosen, listed ahead of Drums.
  e.state.presets().folder_hint = "Bass";
  dialog = save_as_dialog(e.state, {0, 0, 600, 400}, std::nullopt);
  EXPECT_EQ(dialog->folder(), "Bass");
  EXPECT_EQ(dialog->folders(), (std::vector<std::string>{"Bass", "Drums"}));
  // Once the hint is gone, the folder passed by the caller decides.
  e.state.presets().folder_hint.reset();
  dialog = save_as_dialog(e.state, {0, 0, 600, 400}, std::string("Drums"));
  EXPECT_EQ(dialog->folder(), "Drums") << "the browser's folder";
}

TEST(MenuPlace, MenusStayOnTheFaceplateAndOpenAboveThePointerNearTheBottom) {
  const Size bounds{1290, 150};
  // Rows are 18 high with 6 for the frame, so two rows take 42. From x = 1280 a width of 150 would
  // leave the faceplate, so the menu moves left to 1290 - 150 - 2 = 1138.
  EXPECT_EQ(menu_place::at_pointer({1280, 20}, 2, bounds), (Rect{1138, 20, 150, 42}));
  // Three rows take 60 and would end at 180, below the edge at 150, so the menu ends at the
  // pointer instead: 120 - 60 = 60.
  EXPECT_EQ(menu_place::at_pointer({100, 120}, 3, bounds), (Rect{100, 60, 150, 60}));
  // Twelve rows would need 222. The height is cut to 150 less 2 at either end, which is 146.
  EXPECT_EQ(menu_place::at_pointer({100, 120}, 12, bounds), (Rect{100, 2, 150, 146}));
  EXPECT_EQ(menu_place::height_for(0, bounds), 24) << "room for one row";
}

TEST(Browser, FolderDeleteQuestionsCountThePresets) {
  // No presets, one and several each have their own wording, so a count of 1 never reads as a
  // plural.
  EXPECT_EQ(browser_ops::folder_delete_question("Pads", 0), "Delete \u201cPads\u201d?");
  EXPECT_EQ(browser_ops::folder_delete_question("Pads", 1), "Delete \u201cPads\u201d and its preset?");
  EXPECT_EQ(browser_ops::folder_delete_question("Pads", 3), "Delete \u201cPads\u201d and its 3 presets?");
}

}  // namespace
}  // namespace quillframe
