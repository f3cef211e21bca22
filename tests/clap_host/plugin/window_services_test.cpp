// The desktop services an editor window gives the editor when it opens: the file dialogs, and
// the text prompt when zenity is on the PATH, whose answers the window's tick hands on.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "clap/adapter.h"
#include "editor/editor_state.h"
#include "editor/panels/list_geometry.h"
#include "editor/panels/menu_place.h"
#include "editor/panels/preset_browser.h"
#include "editor/panels/prompt.h"
#include "editor/text_prompt.h"
#include "host/native_preset_io.h"
#include "host/sheet.h"
#include "host/stand_in.h"
#include "editor/editor_request.h"
#include "presets/preset_path.h"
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

// The file dialogs start in the user's preset folder once it exists, else in HOME.
TEST_F(WindowServices, TheFileDialogsStartInThePresetFolderOnceItExists) {
  testing::StandIn zenity("zenity", "exit 1");
  testing::TempFolder home;
  Environment home_variable("HOME", home.path().string());
  Environment path("PATH", zenity.folder().string());
  const std::filesystem::path folder = home.path() / ".local/share/Ostrel Labs/Quenbury/Presets";
  for (const std::filesystem::path& start : {home.path(), folder}) {
    SCOPED_TRACE(start.string());
    if (start == folder) std::filesystem::create_directories(folder);
    Session s;
    ASSERT_TRUE(open_in(s)) << s.host.log_text();
    const int runs = zenity.runs();
    {
      auto cell = Clap<QuenburyPlugin>::editor(s->clap());
      auto state = cell->try_borrow();
      ASSERT_TRUE(state);
      (*state)->presets().io->import_file(**state);
    }
    ASSERT_TRUE(pump_until(s, [&] { return zenity.runs() > runs; }));
    const std::vector<std::string> arguments = zenity.arguments();
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--filename=" + start.string() + "/"), arguments.end())
        << ::testing::PrintToString(arguments);
    s->gui()->destroy(s->clap());
  }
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
    (*state)->requests().post({EditorRequest::SavePresetAs{}});
  }
  const std::filesystem::path saved =
      home.path() / ".local/share/Ostrel Labs/Quenbury/Presets/Warm pad.preset";
  EXPECT_TRUE(pump_until(s, [&] { return std::filesystem::exists(saved); })) << "the answer became the preset";
  EXPECT_EQ(zenity.runs(), 1);
  s->gui()->destroy(s->clap());
}

// Where a user points to rename the preset `name` of the browser the editor opens: the row,
// its menu dots, and the menu's "Rename", all in faceplate points. The browser is built over the
// same state as the window's, so its rows lie where the window's do.
struct RenamePoints {
  Point row;
  Point dots;
  Point rename;
};

std::optional<RenamePoints> rename_points(const EditorState& state, std::string_view name) {
  const std::unique_ptr<PresetBrowser> browser = browser_for(state);
  if (!browser) return std::nullopt;
  const auto& entries = browser->entries();
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
  if (found == entries.end()) return std::nullopt;
  const ListGeometry rows = browser->presets_list().geometry();
  const std::size_t index = static_cast<std::size_t>(found - entries.begin());
  const Point row{rows.content.x + 40, rows.row_top(index) + ListGeometry::ROW / 2};
  const Rect dots_box = PresetBrowser::dots_rect(rows.row_rect(index));
  const Point dots{dots_box.x + dots_box.width / 2, dots_box.y + dots_box.height / 2};
  // The row menu: "Rename", "Move to…" and "Delete", opened at the pointer.
  const ListGeometry menu = ListGeometry::of(menu_place::at_pointer(dots, 3, state.base_size()), 3, 0);
  return RenamePoints{row, dots, {menu.content.x + 40, menu.row_top(0) + ListGeometry::ROW / 2}};
}

// A rename in the browser over the user's presets: the field hands the editing to the desktop's
// prompt, an answer the store refuses (against the name rules, or a name taken) brings the prompt
// back with that answer in it, and the good answer renames the file under HOME.
TEST_F(WindowServices, ARenameTakesThePromptsAnswerAndAsksAgainAfterEachRefusal) {
  // Each run notes the text it was given, then answers by its number.
  testing::StandIn zenity("zenity",
                          "for a; do case $a in --entry-text=*) echo \"${a#--entry-text=}\" >> \"$here/asked\";; esac; done\n"
                          "case $(/usr/bin/wc -l < \"$here/runs\") in 1) echo 'a/b' ;; 2) echo 'Organ' ;; *) echo 'Wurli' ;; esac");
  testing::TempFolder home;
  Environment home_variable("HOME", home.path().string());
  Environment path("PATH", zenity.folder().string());
  Session s;
  ASSERT_TRUE(open_in(s)) << s.host.log_text();
  ASSERT_TRUE(s->gui()->show(s->clap()));
  const std::uint32_t child = editor_window();
  ASSERT_TRUE(pump_until(s, [&] { return parent->geometry(child)->mapped; }));
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  ASSERT_TRUE(cell);
  std::optional<RenamePoints> points;
  std::string organ;
  {
    auto state = cell->try_borrow();
    ASSERT_TRUE(state);
    PresetSession& presets = (*state)->presets();
    ASSERT_TRUE(presets.store->add_folder("Keys"));
    for (const char* name : {"Tines", "Organ"}) {
      const std::string text = (*state)->capture_preset(name).to_text((*state)->model().specs());
      ASSERT_TRUE(presets.store->write(PresetPath::make("Keys", name), text));
      if (name == std::string("Organ")) organ = text;
    }
    presets.place = Place::user("Keys");  // where the browser opens
    points = rename_points(**state, "Tines");
  }
  ASSERT_TRUE(points);
  const auto at = [&](Point p) {
    parent->move_to(child, static_cast<std::int32_t>(std::lround(p.x)), static_cast<std::int32_t>(std::lround(p.y)));
  };
  const auto click = [&](Point p, std::uint8_t button) {
    at(p);
    parent->button(button, true);
    parent->button(button, false);
  };
  click({100, 120}, 3);  // a right click on the bare faceplate opens the browser
  at(points->row);
  click(points->dots, 1);
  click(points->rename, 1);

  const std::filesystem::path keys = home.path() / ".local/share/Ostrel Labs/Quenbury/Presets/Keys";
  EXPECT_TRUE(pump_until(s, [&] { return std::filesystem::exists(keys / "Wurli.preset"); }, std::chrono::seconds(10)))
      << "the third answer renamed the preset";
  EXPECT_FALSE(std::filesystem::exists(keys / "Tines.preset"));
  EXPECT_FALSE(std::filesystem::exists(keys / "a" / "b.preset"));
  std::ifstream organ_file(keys / "Organ.preset");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(organ_file), {}), organ) << "the taken name is left alone";
  std::vector<std::string> asked;
  std::ifstream asked_file(zenity.folder() / "asked");
  for (std::string line; std::getline(asked_file, line);) asked.push_back(line);
  EXPECT_EQ(asked, (std::vector<std::string>{"Tines", "a/b", "Organ"})) << "each refused answer is asked again";
  pump_for(s, std::chrono::milliseconds(100));
  EXPECT_EQ(zenity.runs(), 3) << "no prompt after the good answer";
  s->gui()->destroy(s->clap());
}

}  // namespace
}  // namespace quillframe::test
