// The desktop services an editor window gives the editor when it opens: the file dialogs, and
// the text prompt when zenity is on the PATH, whose answers the window's tick hands on.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "clap/adapter.h"
#include "editor/editor_state.h"
#include "editor/panels/prompt.h"
#include "editor/text_prompt.h"
#include "host/native_preset_io.h"
#include "host/sheet.h"
#include "host/stand_in.h"
#include "model/editor_request.h"
#include "presets/temp_folder.h"
#include "quenbury/plugin.h"
#include "window_fixture.h"

namespace quillframe::test {
namespace {

using quenbury::QuenburyPlugin;

// Sets an environment variable for the length of a scope.
class Environment {
 public:
  Environment(const char* name, const std::string& value) : name_(name), saved_(getenv(name) ? getenv(name) : "") {
    setenv(name, value.c_str(), 1);
  }
  ~Environment() { setenv(name_, saved_.c_str(), 1); }

 private:
  const char* name_;
  std::string saved_;
};

class WindowServices : public WindowTest {};

TEST_F(WindowServices, OpeningTheWindowGivesTheEditorTheDesktopsDialogsAndPrompt) {
  testing::StandIn zenity("zenity", "echo 'Warm pad'");
  Session s;
  {
    Environment path("PATH", zenity.folder().string());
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
    Environment path("PATH", other.folder().string());
    ASSERT_TRUE(open_in(s)) << s.host.log_text();
  }
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  auto state = cell->try_borrow();
  ASSERT_TRUE(state);
  EXPECT_TRUE((*state)->presets().io) << "kdialog serves the file dialogs";
  EXPECT_FALSE((*state)->presets().prompt) << "no text prompt without zenity";
}

// Save As over the user's presets: the dialog offers the desktop's prompt, the window's tick
// hands the typed name back, and the preset is written under that name.
TEST_F(WindowServices, SaveAsTakesItsNameFromTheDesktopsPrompt) {
  testing::StandIn zenity("zenity", "echo 'Warm pad'");
  testing::TempFolder home;
  Environment home_variable("HOME", home.path().string());
  Environment path("PATH", zenity.folder().string());
  Session s;  // the instance opens the preset folder under HOME
  ASSERT_TRUE(open_in(s)) << s.host.log_text();
  {
    auto cell = Clap<QuenburyPlugin>::editor(s->clap());
    auto state = cell->try_borrow();
    ASSERT_TRUE(state);
    (*state)->model().post_request({RequestKind::SavePresetAs, 0});
  }
  const std::filesystem::path saved =
      home.path() / "Library/Audio/Presets/Ostrel Labs/Quenbury/Warm pad.preset";
  EXPECT_TRUE(pump_until(s, [&] { return std::filesystem::exists(saved); })) << "the answer became the preset";
  EXPECT_EQ(zenity.runs(), 1);
  s->gui()->destroy(s->clap());
}

}  // namespace
}  // namespace quillframe::test
