// The preset browser over a store that fails where told: each failure shows the store's message,
// nothing typed is lost, and the browser stays usable. A failed replace brings back the save-as
// dialog with the same name and folder and the error.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "browser_test_window.h"

namespace quenbury {
namespace {

using namespace quillframe;
using testing::BrowserWindow;
using Action = PresetBrowser::Action;

// Runs the browser in a test window over a FailingStore, which passes calls on to a DirStore until
// a flag shared with the test goes up, and then answers each change with this message.
// FailingWindow prepares two presets and opens the browser at Keys. The tests raise the flag, act
// by clicks and keys, and look at the status line, the dialogs and the number of open panels;
// where they go on, they lower the flag and save with the same browser.
constexpr std::string_view DISK_FULL = "no space left on the disk";

// A folder store whose changing operations fail while `failing` is set.
class FailingStore final : public PresetStore {
 public:
  // The store is handed over to the window, so the test keeps its own share of the flag to switch
  // failures on and off later.
  FailingStore(std::filesystem::path root, std::shared_ptr<bool> failing)
      : inner_(std::move(root)), failing_(std::move(failing)) {}

  // Looking and reading keep working while changes fail, so the browser can still show its folders
  // and presets.
  std::vector<Folder> tree() const override { return inner_.tree(); }
  std::optional<std::string> read(const PresetPath& path) const override { return inner_.read(path); }
  Status write(const PresetPath& path, std::string_view text) override {
    return refused() ? refusal() : inner_.write(path, text);
  }
  Status remove(const PresetPath& path) override { return refused() ? refusal() : inner_.remove(path); }
  Status add_folder(std::string_view name) override { return refused() ? refusal() : inner_.add_folder(name); }
  Status rename_folder(std::string_view from, std::string_view to) override {
    return refused() ? refusal() : inner_.rename_folder(from, to);
  }
  Status remove_folder(std::string_view name) override { return refused() ? refusal() : inner_.remove_folder(name); }
  Status rename(const PresetPath& path, std::string_view name) override {
    return refused() ? refusal() : inner_.rename(path, name);
  }
  Status move_to(const PresetPath& path, const std::optional<std::string>& folder) override {
    return refused() ? refusal() : inner_.move_to(path, folder);
  }
  // Returns the new folder's name and not a Status, so it builds its failure itself instead of
  // using refusal().
  Result<std::string> create_folder() override {
    if (refused()) return fail(std::string(DISK_FULL));
    return inner_.create_folder();
  }

 private:
  // Read afresh on every call, so a change of the flag takes effect with the next operation.
  bool refused() const { return *failing_; }
  static Status refusal() { return fail(std::string(DISK_FULL)); }
  DirStore inner_;
  std::shared_ptr<bool> failing_;
};

struct FailingWindow {
  // The flag and the temporary folder must come before w, whose initialiser uses both. In
  // destruction the window and its store then go first and the folder last.
  std::shared_ptr<bool> failing = std::make_shared<bool>(false);
  quillframe::testing::TempFolder home;
  BrowserWindow w{std::make_unique<FailingStore>(home.path() / "presets", failing)};
  std::filesystem::path root = home.path() / "presets";

  FailingWindow() {
    w.root = root;
    w.user_preset("Keys", "Rhodes");
    w.user_preset(std::nullopt, "Grit");
    // Opening at Keys puts Rhodes in view and makes Keys the folder that the save-as dialog starts
    // with.
    w.state.presets().place = Place::user("Keys");
    w.open_browser();
  }
};

TEST(BrowserFailure, EveryOperationShowsTheStoresMessageAndLeavesTheBrowserUsable) {
  struct Case {
    const char* what;
    std::function<void(BrowserWindow&)> act;
    std::size_t panels_after;  // a refused rename keeps its field open
  };
  // The browser itself counts as one panel, so 1 means that no dialog or field is left open and 2
  // that the rename field still is.
  const std::vector<Case> cases = {
      {"new folder", [](BrowserWindow& w) { w.click(w.place_point("+ New Folder")); }, 1},
      {"rename a folder", [](BrowserWindow& w) {
         w.folder_menu("Keys");
         w.choose("Rename");
         w.retype("Pianos");
       }, 2},
      {"delete a folder", [](BrowserWindow& w) {
         w.folder_menu("Keys");
         w.choose("Delete");
         w.key(Key::Kind::Enter);
       }, 1},
      {"rename a preset", [](BrowserWindow& w) {
         w.preset_menu("Rhodes");
         w.choose("Rename");
         w.retype("Wurli");
       }, 2},
      {"move a preset", [](BrowserWindow& w) {
         w.preset_menu("Rhodes");
         w.choose("Move to\u2026");
         w.choose("Uncategorised");
       }, 1},
      {"drag a preset", [](BrowserWindow& w) {
         const Point from = w.preset_point("Rhodes");
         w.press(from);
         // A first small step with the button held, before the target is looked up and the pointer
         // goes there.
         w.move({from.x - 20, from.y});
         const Point to = w.place_point("Uncategorised");
         w.move(to);
         w.release(to);
       }, 1},
      {"delete a preset", [](BrowserWindow& w) {
         w.preset_menu("Rhodes");
         w.choose("Delete");
         w.key(Key::Kind::Enter);
       }, 1},
      {"save in place", [](BrowserWindow& w) {
         // With Rhodes as the current name and Keys as the place, Save replaces the existing
         // preset instead of making a new one.
         w.state.presets().name = "Rhodes";
         w.footer(Action::Save);
       }, 1},
  };
  for (const Case& c : cases) {
    // Each case gets a new window, so no panel or message carries over. The flag goes up only
    // after the constructor has set up its presets.
    FailingWindow f;
    *f.failing = true;
    c.act(f.w);
    EXPECT_EQ(f.w.view->open_panels(), c.panels_after) << c.what;
    if (f.w.view->open_panels() == 2) {
      // Comparing with a std::string compares the letters; two plain literals would be compared by
      // address.
      EXPECT_EQ(f.w.top<TextField>()->text(), c.what == std::string("rename a folder") ? "Pianos" : "Wurli")
          << c.what << ": nothing typed is lost";
      // Closes the rename field before the status is read, so the message also has to outlive the
      // field it came from.
      f.w.key(Key::Kind::Escape);
    }
    EXPECT_EQ(f.w.status(), DISK_FULL) << c.what;
    // Holds for every case: a refused rename, move or delete leaves Rhodes where it was.
    EXPECT_TRUE(f.w.exists("Keys", "Rhodes")) << c.what;

    // Still usable: once the store works again, the same browser saves.
    *f.failing = false;
    f.w.click(f.w.place_point("Keys"));
    f.w.click(f.w.preset_point("Rhodes"));
    f.w.footer(Action::Save);
    EXPECT_EQ(f.w.flash(), "Saved \u201cRhodes\u201d") << c.what;
  }
}

TEST(BrowserFailure, AFailedReplaceBringsBackTheSaveAsDialogWithTheNameTheFolderAndTheError) {
  FailingWindow f;
  BrowserWindow& w = f.w;
  w.footer(Action::SaveAs);
  ASSERT_NE(w.top<SaveAs>(), nullptr);
  // Selects the name already in the field, so that typing replaces it instead of adding to it.
  w.key(Key::of_char('a'), testing::CTRL);
  w.type("Rhodes");
  // Keys already holds a Rhodes, so Enter leads to the question and nothing is written yet.
  w.key(Key::Kind::Enter);
  const Confirm* confirm = w.top<Confirm>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->message(), "Replace \u201cRhodes\u201d?");
  *f.failing = true;
  // The press closes the confirmation, so confirm must not be used after this line.
  w.press_button(action_button(confirm->rect()));

  const SaveAs* again = w.top<SaveAs>();
  ASSERT_NE(again, nullptr) << "the confirmation gave way to the dialog";
  EXPECT_EQ(again->name().text(), "Rhodes");
  EXPECT_EQ(again->folder(), "Keys");
  EXPECT_EQ(again->error(), DISK_FULL);
  // The browser and the dialog; the confirmation is gone and not merely covered.
  EXPECT_EQ(w.view->open_panels(), 2u);

  *f.failing = false;
  // Rhodes still exists, so the second attempt has to be confirmed again; this time the write goes
  // through and both dialogs close.
  w.key(Key::Kind::Enter);
  w.press_button(action_button(w.top<Confirm>()->rect()));
  EXPECT_EQ(w.flash(), "Saved \u201cRhodes\u201d");
  EXPECT_EQ(w.view->open_panels(), 1u);
}

TEST(BrowserFailure, AFailedWriteKeepsTheSaveAsDialogOpenWithTheError) {
  FailingWindow f;
  *f.failing = true;
  f.w.footer(Action::SaveAs);
  // No preset is called Fresh, so no question comes between and the write itself is what fails.
  f.w.type("Fresh");
  f.w.press_button(action_button(f.w.top<SaveAs>()->rect()));
  ASSERT_NE(f.w.top<SaveAs>(), nullptr);
  EXPECT_EQ(f.w.top<SaveAs>()->error(), DISK_FULL);
  EXPECT_EQ(f.w.top<SaveAs>()->name().text(), "Fresh");
  // The flash reports a successful save, so none may appear here.
  EXPECT_FALSE(f.w.flash());
}

}  // namespace
}  // namespace quenbury
