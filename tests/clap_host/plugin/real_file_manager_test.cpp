// Files dragged from a real GTK file manager (pcmanfm) onto the editor under a real window
// manager (openbox), on an X server of the test's own: openbox frames the host's window and
// marks it with WM_STATE, pcmanfm finds the proxy there, reads the editor's answers while it
// hovers and drops. XTest moves the pointer from the file's icon to the editor as a user would.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clap/adapter.h"
#include "clap_host/private_display.h"
#include "clap_host/x11_parent.h"
#include "editor/editor_state.h"
#include "host/child_process.h"
#include "host/desktop_programs.h"
#include "presets/temp_folder.h"
#include "quenbury/plugin.h"
#include "window_fixture.h"

namespace quillframe::test {
namespace {

using quenbury::QuenburyPlugin;
using namespace std::chrono_literals;

// The display's windows, looked at over a connection of the test's own.
class Looker {
 public:
  explicit Looker(const std::string& display) : xcb_(xcb_connect(display.c_str(), nullptr)) {}
  ~Looker() { xcb_disconnect(xcb_); }
  bool ok() const { return !xcb_connection_has_error(xcb_); }

  xcb_atom_t atom(const char* name) const { return intern_atom(xcb_, name); }
  xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data->root; }
  bool has(xcb_window_t window, const char* property) const {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        xcb_, xcb_get_property(xcb_, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    const bool set = reply && reply->type != XCB_ATOM_NONE;
    std::free(reply);
    return set;
  }
  // Waits for the window manager to frame the window and mark it with WM_STATE. A window
  // mapped while openbox was still starting can be passed over: it is mapped once more then.
  bool await_managed(xcb_window_t window) const {
    for (int attempt = 0; attempt < 5; ++attempt) {
      const auto until = std::chrono::steady_clock::now() + 2s;
      while (std::chrono::steady_clock::now() < until) {
        if (has(window, "WM_STATE")) return true;
        std::this_thread::sleep_for(20ms);
      }
      xcb_unmap_window(xcb_, window);
      xcb_map_window(xcb_, window);
      xcb_flush(xcb_);
    }
    return false;
  }
  xcb_window_t selection_owner(const char* selection) const {
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(xcb_, xcb_get_selection_owner(xcb_, atom(selection)), nullptr);
    const xcb_window_t owner = reply ? reply->owner : static_cast<xcb_window_t>(XCB_NONE);
    std::free(reply);
    return owner;
  }
  // A client window (a child of a frame, or of the root) whose WM_NAME is `name`.
  std::optional<xcb_window_t> window_named(const std::string& name) const {
    std::vector<xcb_window_t> look = {root()};
    for (int depth = 0; depth < 3; ++depth) {
      std::vector<xcb_window_t> next;
      for (const xcb_window_t parent : look) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(xcb_, xcb_query_tree(xcb_, parent), nullptr);
        if (!tree) continue;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
          if (wm_name(children[i]) == name && has(children[i], "WM_STATE")) {
            const xcb_window_t found = children[i];
            std::free(tree);
            return found;
          }
          next.push_back(children[i]);
        }
        std::free(tree);
      }
      look = std::move(next);
    }
    return std::nullopt;
  }

 private:
  std::string wm_name(xcb_window_t window) const {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        xcb_, xcb_get_property(xcb_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    std::string name;
    if (reply) name.assign(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return name;
  }
  xcb_connection_t* xcb_;
};

bool pump_while(Session& s, const std::function<bool()>& waiting, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (waiting()) {
    if (std::chrono::steady_clock::now() > until) return false;
    s.host.fire_fds();
    s.host.fire_timers();
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class RealFileManager : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    pcmanfm_ = find_program("pcmanfm", path ? path : "");
    if (!pcmanfm_) GTEST_SKIP() << "pcmanfm isn't installed (scripts/setup installs the pcmanfm package)";
    std::string missing;
    display_ = PrivateDisplay::start(1600, 1000, /*with_openbox=*/true, missing);
    if (!display_) GTEST_SKIP() << missing;
    saved_display_ = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    ::setenv("DISPLAY", display_->name().c_str(), 1);
    looker_.emplace(display_->name());
    ASSERT_TRUE(looker_->ok());
  }
  void TearDown() override {
    file_manager_.reset();
    looker_.reset();
    display_.reset();
    if (!saved_display_.empty()) ::setenv("DISPLAY", saved_display_.c_str(), 1);
  }

  // Shows a folder in a new pcmanfm; its window once openbox manages it.
  std::optional<xcb_window_t> show_folder(const std::filesystem::path& folder) {
    file_manager_.reset();
    // pcmanfm keeps one process per user and display, found through a socket in the runtime
    // folder: a new folder of the test's own for each start keeps it from handing our folder to
    // anyone else's, or to the one just ended.
    const std::filesystem::path run = runtime_.path() / ("run" + std::to_string(++starts_));
    std::filesystem::create_directories(run);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    auto started = ChildProcess::spawn(*pcmanfm_, {"pcmanfm", "--no-desktop", folder.string()}, child_environment());
    if (!started) {
      ADD_FAILURE() << started.error();
      return std::nullopt;
    }
    file_manager_.emplace(std::move(*started));
    std::optional<xcb_window_t> window;
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!(window = looker_->window_named(folder.filename().string())) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(50ms);
    }
    return window;
  }

  // Presses on the folder's only icon and moves off it until pcmanfm starts its drag (it then
  // owns XdndSelection); false when no spot of the folder view starts one.
  bool start_drag(Session& s, const X11Parent& pointer, xcb_window_t window) {
    const xcb_window_t before = looker_->selection_owner("XdndSelection");
    // The first icon of the folder view, right of the side pane and below the toolbar.
    for (int y = 70; y <= 160; y += 15) {
      for (int x = 170; x <= 290; x += 15) {
        pointer.move_to(window, x, y);
        pump_while(s, [] { return true; }, 30ms);
        pointer.button(1, true);
        for (int step = 1; step <= 4; ++step) {
          pointer.move_to(window, x + 6 * step, y + 6 * step);
          pump_while(s, [] { return true; }, 20ms);
        }
        const bool dragging = pump_while(s, [&] {
          const xcb_window_t owner = looker_->selection_owner("XdndSelection");
          return owner == XCB_NONE || owner == before;
        }, 300ms);
        if (dragging) return true;
        pointer.button(1, false);
        pump_while(s, [] { return true; }, 30ms);
      }
    }
    return false;
  }

  // Drags the folder's only file from pcmanfm onto the editor and drops it there.
  void drag_onto_editor(Session& s, const X11Parent& pointer, const std::filesystem::path& folder,
                        xcb_window_t editor) {
    const std::optional<xcb_window_t> window = show_folder(folder);
    ASSERT_TRUE(window) << "pcmanfm showed no window for " << folder;
    ASSERT_TRUE(start_drag(s, pointer, *window)) << "no drag started from pcmanfm's icon";
    for (int step = 0; step <= 10; ++step) {
      pointer.move_to(editor, 300 + 4 * step, 60);
      pump_while(s, [] { return true; }, 40ms);
    }
    pointer.button(1, false);
  }

  std::optional<std::string> pcmanfm_;
  std::unique_ptr<PrivateDisplay> display_;
  std::string saved_display_;
  testing::TempFolder runtime_;
  std::optional<Looker> looker_;
  std::optional<ChildProcess> file_manager_;
  int starts_ = 0;
};

TEST_F(RealFileManager, APresetDraggedFromPcmanfmLoadsAndALibraryImports) {
  auto parent = X11Parent::open(1290, 150, 0, 0, X11Parent::Placement::Managed);
  ASSERT_TRUE(parent) << parent.error();
  ASSERT_TRUE(looker_->await_managed((*parent)->id())) << "openbox never managed the host's window";
  Session s;
  ASSERT_TRUE(s->gui()->create(s->clap(), CLAP_WINDOW_API_X11, false));
  ASSERT_TRUE(s->gui()->set_parent(s->clap(), (*parent)->window())) << s.host.log_text();
  ASSERT_TRUE(s->gui()->show(s->clap()));
  const std::optional<std::uint32_t> editor = (*parent)->child();
  ASSERT_TRUE(editor);
  ASSERT_TRUE(pump_while(s, [&] { return !(*parent)->geometry(*editor)->mapped; }, 5s));

  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  ASSERT_TRUE(cell);
  std::string preset_text;
  std::string version;
  {
    auto state = cell->try_borrow();
    ASSERT_TRUE(state);
    preset_text = (*state)->capture_preset("Real Drag").to_text((*state)->model().specs());
    version = std::string((*state)->product_version());
  }
  const auto current = [&] {
    auto state = cell->try_borrow();
    return state ? (*state)->current_preset_text().first : std::string();
  };

  testing::TempFolder files;
  const std::filesystem::path presets = files.path() / "presets";
  std::filesystem::create_directories(presets);
  std::ofstream(presets / "Real Drag.preset") << preset_text;
  drag_onto_editor(s, **parent, presets, *editor);
  EXPECT_TRUE(pump_while(s, [&] { return current() != "Real Drag"; }, 10s)) << "the dropped preset loaded";

  const std::filesystem::path banks = files.path() / "banks";
  std::filesystem::create_directories(banks);
  std::ofstream(banks / "Mine.presetbank") << "# quillframe preset library\nlibrary = 1\nversion = " << version
                                          << "\n[Banked]\nversion = " << version << "\nname = Banked\n";
  drag_onto_editor(s, **parent, banks, *editor);
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  const std::filesystem::path imported =
      std::filesystem::path(home) / ".local/share/Ostrel Labs/Quenbury/Presets/Banked.preset";
  EXPECT_TRUE(pump_while(s, [&] { return !std::filesystem::exists(imported); }, 10s)) << "the library was imported";
  s->gui()->destroy(s->clap());
}

}  // namespace
}  // namespace quillframe::test
