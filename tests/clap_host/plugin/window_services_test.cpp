// The desktop services an editor window gives the editor when it opens: the file dialogs, and
// the text prompt when zenity is on the PATH, whose answers the window's tick hands on.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "clap/adapter.h"
#include "editor/editor_state.h"
#include "editor/panels/prompt.h"
#include "editor/text_prompt.h"
#include "host/native_preset_io.h"
#include "host/sheet.h"
#include "host/stand_in.h"
#include "quenbury/plugin.h"
#include "window_fixture.h"

namespace quillframe::test {
namespace {

using quenbury::QuenburyPlugin;

// Sets PATH for the length of a scope.
class SearchPath {
 public:
  explicit SearchPath(const std::string& path) : saved_(getenv("PATH") ? getenv("PATH") : "") {
    setenv("PATH", path.c_str(), 1);
  }
  ~SearchPath() { setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

class WindowServices : public WindowTest {};

TEST_F(WindowServices, OpeningTheWindowGivesTheEditorTheDesktopsDialogsAndPrompt) {
  testing::StandIn zenity("zenity", "echo 'Warm pad'");
  Session s;
  {
    SearchPath path(zenity.folder().string());
    ASSERT_TRUE(open_in(s)) << s.host.log_text();
  }
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  ASSERT_TRUE(cell);
  std::optional<Prompt> prompt;
  {
    auto state = cell->try_borrow();
    ASSERT_TRUE(state);
    EXPECT_TRUE(std::dynamic_pointer_cast<NativePresetIo>((*state)->presets().io));
    ASSERT_TRUE(std::dynamic_pointer_cast<Sheet>((*state)->presets().prompt));
    prompt.emplace((*state)->presets().prompt->prompt("Rename Preset", "Pad"));
  }
  ASSERT_TRUE(pump_until(s, [&] { return std::holds_alternative<std::string>(prompt->answer()); }))
      << "the window's tick hands the answer on";
  const std::vector<std::string> arguments = zenity.arguments();
  EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--entry-text=Pad"), arguments.end());
  s->gui()->destroy(s->clap());
}

TEST_F(WindowServices, WithoutZenityTheFieldsEditInPlace) {
  testing::StandIn other("kdialog", "exit 1");
  Session s;
  {
    SearchPath path(other.folder().string());
    ASSERT_TRUE(open_in(s)) << s.host.log_text();
  }
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  auto state = cell->try_borrow();
  ASSERT_TRUE(state);
  EXPECT_TRUE((*state)->presets().io) << "kdialog serves the file dialogs";
  EXPECT_FALSE((*state)->presets().prompt) << "no text prompt without zenity";
}

}  // namespace
}  // namespace quillframe::test
