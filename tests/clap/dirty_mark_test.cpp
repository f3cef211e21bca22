// The host is told of unsaved changes through "clap.state" mark_dirty: once for each change of
// the saved state the editor makes, never for what the host did itself.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "clap/adapter.h"
#include "clap/instance.h"
#include "clap_host/plugin.h"
#include "clap_host/test_host.h"
#include "editor/editor_state.h"
#include "presets/preset.h"
#include "quenbury/plugin.h"

namespace quillframe::test {
namespace {

constexpr std::uint32_t BIT_DEPTH_INDEX = 3;  // parameter id 4
constexpr clap_id BIT_DEPTH = 4;

class DirtyMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(entry.ok());
    auto created = Plugin::create(*entry.factory(), host, quenbury::PLUGIN_ID.data());
    ASSERT_TRUE(created) << created.error();
    plugin = std::move(*created);
    host.attach(plugin->clap());
    instance = Instance::from(plugin->clap());
    ASSERT_NE(instance, nullptr);
  }

  // Changes the editor as its view would: an edit scope over the model, then the flush to the
  // engine that ends every batch of input.
  void in_editor(const std::function<void(EditorState&)>& change) {
    auto editor = instance->borrow_editor();
    ASSERT_TRUE(editor);
    change(**editor);
    (*editor)->flush_engine();
  }
  // One tick of the host's GUI timer.
  void tick() { plugin->timer()->on_timer(plugin->clap(), 1); }
  // How many marks a change and the ticks after it gave.
  std::uint32_t marks_after(const std::function<void()>& change) {
    const std::uint32_t before = host.dirty_marks;
    change();
    tick();
    tick();
    return host.dirty_marks - before;
  }

  TestHost host;
  EntryScope entry{Clap<quenbury::QuenburyPlugin>::ENTRY, ""};
  std::unique_ptr<Plugin> plugin;
  Instance* instance = nullptr;
};

TEST_F(DirtyMarks, EachChangeOfTheSavedStateMarksOnce) {
  Preset preset;
  preset.name = "Grit";
  preset.values = {{BIT_DEPTH, 6.0f}};
  struct Row {
    const char* change;
    std::function<void()> run;
    std::uint32_t marks;
  };
  const Row rows[] = {
      {"a knob dragged over several ticks",
       [&] {
         in_editor([](EditorState& e) { e.model().edit(EditSource::Ui).begin(BIT_DEPTH_INDEX); });
         for (float v : {5.0f, 6.0f, 7.0f}) {
           in_editor([v](EditorState& e) { e.model().edit(EditSource::Ui).set(BIT_DEPTH_INDEX, v); });
           tick();
         }
         in_editor([](EditorState& e) { e.model().edit(EditSource::Ui).end(BIT_DEPTH_INDEX); });
       },
       1},
      {"a one-shot edit", [&] { in_editor([](EditorState& e) { e.model().edit(EditSource::Ui).reset(BIT_DEPTH_INDEX); }); }, 1},
      {"an undo", [&] { in_editor([](EditorState& e) { EXPECT_TRUE(e.undo()); }); }, 1},
      {"a preset loaded", [&] { in_editor([&](EditorState& e) { e.load_preset(preset); }); }, 1},
      {"the preset's name changed",
       [&] { in_editor([](EditorState& e) { e.presets().name = "Grit 2"; }); }, 1},
      {"a zoom step", [&] { EXPECT_TRUE(plugin->gui()->set_size(plugin->clap(), 1613, 188)); }, 1},
      {"the same zoom again", [&] { EXPECT_TRUE(plugin->gui()->set_size(plugin->clap(), 1613, 188)); }, 0},
      {"nothing", [] {}, 0},
      {"a value the host sent",
       [&] {
         InputEvents in;
         in.value(BIT_DEPTH, 11.0);
         OutputEvents out;
         plugin->flush(in, out);
       },
       0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(marks_after(row.run), row.marks) << row.change;
  }
  EXPECT_EQ(plugin->value(BIT_DEPTH), 11.0);
}

TEST_F(DirtyMarks, AStateLoadMarksNothing) {
  in_editor([](EditorState& e) {
    e.model().edit(EditSource::Ui).set(BIT_DEPTH_INDEX, 9.0f);
    e.presets().name = "Saved";
  });
  tick();
  const auto saved = plugin->save();
  ASSERT_TRUE(saved);
  in_editor([](EditorState& e) {
    e.model().edit(EditSource::Ui).set(BIT_DEPTH_INDEX, 2.0f);
    e.presets().name = "Other";
  });
  tick();
  ASSERT_TRUE(plugin->gui()->set_size(plugin->clap(), 1613, 188));
  tick();
  const std::uint32_t before = host.dirty_marks;
  ASSERT_TRUE(plugin->load(*saved));  // values, texts and the zoom all change back
  tick();
  tick();
  EXPECT_EQ(host.dirty_marks, before);
  EXPECT_EQ(plugin->value(BIT_DEPTH), 9.0);
}

// While audio runs, the host hears of each value in the blocks' events; the editor's texts
// still mark.
TEST_F(DirtyMarks, EditsWhileProcessingLeaveTheMarkToTheBlocksEvents) {
  ASSERT_TRUE(plugin->activate());
  ASSERT_TRUE(plugin->start_processing());
  in_editor([](EditorState& e) { e.model().edit(EditSource::Ui).set(BIT_DEPTH_INDEX, 7.0f); });
  tick();  // the preset now reads as modified: a text of the saved state
  EXPECT_EQ(marks_after([&] {
              in_editor([](EditorState& e) { e.model().edit(EditSource::Ui).set(BIT_DEPTH_INDEX, 8.0f); });
            }),
            0u);
  EXPECT_EQ(marks_after([&] { in_editor([](EditorState& e) { e.presets().name = "Live"; }); }), 1u);
  plugin->stop_processing();
  plugin->deactivate();
}

}  // namespace
}  // namespace quillframe::test
