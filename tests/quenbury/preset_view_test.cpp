// Presets through the product's editor view, as a window drives it: files dropped on it, and
// the step, save, init and random requests a preset control posts.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "editor/editor_view.h"
#include "editor/fake_link.h"
#include "editor/panels/panel.h"
#include "presets/dir_store.h"
#include "presets/shared_store.h"
#include "presets/temp_folder.h"
#include "quenbury/editor_definition.h"
#include "quenbury/factory_presets.h"
#include "quenbury/faceplate.h"
#include "quenbury/params.h"

namespace quenbury {
namespace {

using namespace quillframe;
namespace fs = std::filesystem;
using quillframe::testing::FakeLink;
using quillframe::testing::file_text;
using quillframe::testing::LinkRecord;
using quillframe::testing::put_file;
using quillframe::testing::TempFolder;

// How far request() moves the clock before each tick.
constexpr double TICK_MS = 8;

// The product's editor with a preset folder of its own, in a window the test plays.
struct PresetWindow {
  // Declaration order matters: root is computed from temp, and members are destroyed in reverse,
  // so the view goes before the state it was built from and temp goes last.
  TempFolder temp;
  fs::path root = temp.path() / "Quenbury";
  EditorState state = quenbury::state(std::make_unique<FakeLink>(std::make_shared<LinkRecord>()));
  // Optional so that the constructor can set the product and presets on the state before the view
  // is built from it.
  std::optional<EditorView> view;
  Pixmap frame;
  // The test's own clock in milliseconds. It moves only when a helper or a test advances it, so
  // nothing here waits for real time.
  double now = 1000;

  PresetWindow() {
    state.set_product("Quenbury", "0.3.1");
    state.set_presets(std::make_unique<DirStore>(root), factory_presets());
    view.emplace(state, faceplate_raster());
    const PixelSize size = view->frame_size();
    frame = std::move(*Pixmap::create(static_cast<int>(size.width), static_cast<int>(size.height)));
    // The first render draws the starting picture, so a later render reports only what changed
    // since.
    view->render(state, frame);
  }
  // Whether the view took the drop.
  bool drop(std::vector<std::string> paths) {
    const bool taken = view->handle(state, RawInput{RawDrop{DroppedFiles{std::move(paths)}, {300, 90}}, now});
    now += 1;
    return taken;
  }
  // Posting only queues the request. The tick that follows carries it out, so the outcome can be
  // checked as soon as this returns.
  void request(EditorRequest request) {
    state.requests().post(request);
    now += TICK_MS;
    view->tick(state, now);
  }
  // Writes a preset straight to the store, bypassing the session, so neither the current name nor
  // the parameter values change. The text sets only p1, the gain, and has no product line.
  std::string user(std::string_view name, float gain) {
    const std::string text = "version = 0.3.1\nname = " + std::string(name) + "\np1 = " + std::to_string(gain) + "\n";
    EXPECT_TRUE(state.presets().store->write({std::string(name), std::nullopt}, text));
    return text;
  }
  const std::optional<std::string>& name() { return state.presets().name; }
  const std::optional<std::string>& flash() { return state.presets().flash; }
};

TEST(PresetView, SeveralDroppedFilesEachFlashTheLastStaysShown) {
  PresetWindow w;
  const fs::path in = w.temp.path() / "in";
  fs::create_directories(in);
  put_file(in / "Lead.preset", "version = 0.3.1\nname = Lead\np4 = 3\n");
  put_file(in / "readme.txt", "version = 0.3.1\nname = Readme\n");
  put_file(in / "Old.preset", "version = 0.2.4\nname = Old\n");
  put_file(in / "Mine.presetbank", "# quillframe preset library\nlibrary = 1\nversion = 0.3.1\n[Pad]\nversion = 0.3.1\nname = Pad\n");

  // The file's content looks like a preset, so it is the .txt name that keeps it from being taken.
  EXPECT_FALSE(w.drop({(in / "readme.txt").string()}));
  EXPECT_FALSE(w.flash()) << "a drop without preset files is not taken";
  // An empty list of drawn areas shows that the refused drop left nothing to repaint.
  EXPECT_TRUE(w.view->render(w.state, w.frame).empty());

  // The text file in the middle is passed over without stopping the others. The preset is loaded
  // as the current sound, while the library only adds Pad to the store.
  EXPECT_TRUE(w.drop({(in / "Lead.preset").string(), (in / "readme.txt").string(), (in / "Mine.presetbank").string()}));
  EXPECT_EQ(w.state.model().value(param::BIT_DEPTH), 3) << "the preset was loaded";
  EXPECT_TRUE(w.state.presets().store->exists({"Pad", std::nullopt})) << "the library was imported";
  EXPECT_EQ(w.flash(), "Imported 1 preset") << "the last file's message is the one left";
  const auto drawn = w.view->render(w.state, w.frame);
  // The label sits centred near the bottom of the 1290 x 150 faceplate.
  EXPECT_TRUE(std::ranges::any_of(drawn, [](const PixelRect& r) {
    // Looks for a redrawn area containing the point (645, 130), where 645 is half the faceplate
    // width.
    return r.x <= 645 && 645 < r.x + r.width && r.y <= 130 && 130 < r.y + r.height;
  })) << "the flash label is drawn";
  w.now += 1000;
  w.view->tick(w.state, w.now);
  EXPECT_EQ(w.flash(), "Imported 1 preset") << "still shown a second later";

  // Pad is already stored from the earlier drop, so the second import of the library becomes Pad 2
  // instead of overwriting it. Old.preset comes last, so its refusal is the message left, even
  // though the drop as a whole counts as taken.
  EXPECT_TRUE(w.drop({(in / "Mine.presetbank").string(), (in / "Old.preset").string()})) << "one of them was taken";
  EXPECT_EQ(w.flash(), "Couldn't import: it was made by Quenbury 0.2.4; this is 0.3.1, which reads 0.3.x");
  EXPECT_TRUE(w.state.presets().store->exists({"Pad 2", std::nullopt}));
  EXPECT_FALSE(w.drop({(in / "Old.preset").string()})) << "a preset file that was refused is not taken";
}

// A panel that counts the input it is given; it covers the whole faceplate.
class CountingPanel final : public Panel {
 public:
  // The count lives in the test because the panel itself is moved into the view.
  explicit CountingPanel(int& seen) : seen_(seen) {}
  Rect rect() const override { return {0, 0, 1290, 150}; }
  void draw(Pixmap&, const Transform&) override {}
  CursorShape cursor(Point) const override { return CursorShape::Arrow; }
  Reply input(const RawInput&, EditorState&) override {
    ++seen_;
    return Reply::none();
  }

 private:
  int& seen_;
};

TEST(PresetView, DropsReachTheSessionBeforeAnyPanel) {
  PresetWindow w;
  int seen = 0;
  w.view->open_panel(w.state, std::make_unique<CountingPanel>(seen));
  const fs::path file = w.temp.path() / "Lead.preset";
  put_file(file, "version = 0.3.1\nname = Lead\np4 = 3\n");
  w.drop({file.string()});
  EXPECT_EQ(w.flash(), "Imported \u201cLead\u201d");
  // The panel covers the whole faceplate, including the drop point (300, 90), so a count of zero
  // means the drop was handled before panels were asked.
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(w.view->open_panels(), 1u);
  // Clears the first drop's message, so the check below can speak only for the second drop.
  w.state.presets().flash.reset();
  w.drop({(w.temp.path() / "notes.txt").string()});
  EXPECT_FALSE(w.flash()) << "a drop without preset files is not the session's";
  EXPECT_EQ(w.view->open_panels(), 1u);
}

TEST(PresetView, StepForwardAndBackWrapsAround) {
  PresetWindow w;
  // Stepping runs through the factory presets and then the user's, so Zed is the last stop of the
  // ring.
  w.user("Zed", 7);
  const auto factory = factory_presets();
  // No preset is current yet, and a step forward from there lands on the first one.
  w.request({EditorRequest::StepPreset{true}});
  EXPECT_EQ(w.name(), factory.front().name);
  w.request({EditorRequest::StepPreset{false}});
  EXPECT_EQ(w.name(), "Zed") << "back from the first wraps to the last user preset";
  EXPECT_EQ(w.state.model().value(param::GAIN), 7);
  w.request({EditorRequest::StepPreset{true}});
  EXPECT_EQ(w.name(), factory.front().name) << "forward from the last wraps to the first";
  w.request({EditorRequest::StepPreset{false}});
  EXPECT_EQ(w.name(), "Zed");
  EXPECT_FALSE(w.flash());

  PresetWindow empty;
  fs::create_directories(empty.root);
  // Replaces the factory list with an empty one, and the folder holds no files, so there is
  // nothing to step to.
  empty.state.set_presets(std::make_unique<DirStore>(empty.root), {});
  empty.request({EditorRequest::StepPreset{true}});
  EXPECT_EQ(empty.flash(), "No presets yet");
}

TEST(PresetView, SaveInPlaceRewritesTheUserPresetAndClearsTheMark) {
  PresetWindow w;
  w.request({EditorRequest::SavePreset{}});
  EXPECT_FALSE(w.flash()) << "no user preset: left for the save-as dialog";

  w.user("Mine", 2);
  // With no current preset, a step back goes to the last entry, which is the only user preset.
  w.request({EditorRequest::StepPreset{false}});
  ASSERT_EQ(w.name(), "Mine");
  {
    // The block ends the edit's lifetime before flush_engine is called. The change is made as a
    // full gesture, with begin and end around the set.
    Edit edit = w.state.model().edit(EditSource::Ui);
    edit.begin(param::MIX);
    edit.set(param::MIX, 40);
    edit.end(param::MIX);
  }
  w.state.flush_engine();
  // The mark has to be set first, or finding it clear after the save would prove nothing.
  ASSERT_TRUE(w.state.presets().modified);
  w.request({EditorRequest::SavePreset{}});
  EXPECT_EQ(w.flash(), "Saved \u201cMine\u201d");
  EXPECT_FALSE(w.state.presets().modified);
  // Reads the file from disk, not the session's state, to show that the save reached the folder
  // under the preset's own name.
  auto saved = Preset::parse(file_text(w.root / "Mine.preset"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->values_for(PARAMS)[param::MIX], 40);
  // The text written by user() named no product, so this line can only come from the save.
  EXPECT_EQ(saved->product, "Quenbury");
}

TEST(PresetView, InitAndRandomRequests) {
  PresetWindow w;
  // Random runs first so that the init request below has a named preset to clear.
  w.request({EditorRequest::RandomPreset{}});
  EXPECT_EQ(w.name(), "Random");
  ASSERT_TRUE(w.state.presets().comment);
  // Only the prefix is compared, because the seed that follows it is not fixed by the test.
  EXPECT_TRUE(w.state.presets().comment->starts_with("Random, seed "));
  w.request({EditorRequest::InitPreset{}});
  EXPECT_FALSE(w.name());
  // Init must put back each parameter's default from the table, besides clearing the name.
  for (std::size_t i = 0; i < PARAMS.size(); ++i) {
    EXPECT_EQ(w.state.model().value(static_cast<std::uint32_t>(i)), PARAMS[i].default_value) << PARAMS[i].name;
  }
}

}  // namespace
}  // namespace quenbury
