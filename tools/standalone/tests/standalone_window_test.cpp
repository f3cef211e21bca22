// quenbury's window on an X server of the test's own, managed by openbox: its title, class and
// icon, its close button, its zoom steps, the message when the server goes away, saving while it
// runs; and a window manager that never maps it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "jack_fixture.h"
#include "tool_runner.h"
#include "x_fixture.h"

namespace quenbury::standalone::testing {
namespace {

using namespace std::chrono_literals;
using render::testing::RunningTool;
using render::testing::ScratchFolder;
using render::testing::slurp;
using render::testing::ToolRun;

constexpr uint32_t BASE_WIDTH = 1290;
constexpr uint32_t BASE_HEIGHT = 150;

class StandaloneWindow : public ::testing::Test {
 protected:
  void start_all(XDisplay::Manager manager) {
    if (!find_jackd()) GTEST_SKIP() << "jackd is not installed (Debian package jackd2)";
    if (!find_program("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    if (manager == XDisplay::Manager::Openbox && !find_program("openbox")) {
      GTEST_SKIP() << "openbox is not installed (Debian package openbox)";
    }
    server_ = JackServer::start(48000, 256);
    ASSERT_TRUE(server_) << "the JACK server on the dummy driver did not start";
    display_ = XDisplay::start(manager);
    ASSERT_TRUE(display_) << "the X server or its window manager did not start";
    ::setenv("XDG_STATE_HOME", scratch_.path("state").c_str(), 1);
    ::setenv("JACK_DEFAULT_SERVER", server_->name().c_str(), 1);
    ::setenv("DISPLAY", display_->name().c_str(), 1);
    // The editor's size follows the desktop's scale: none is set on this server.
    tool_ = std::make_unique<RunningTool>(STANDALONE_TOOL, std::vector<std::string>{"--plugin", QUENBURY_PLUGIN});
    for (int i = 0; i < 500 && tool_->out_so_far().find("running at") == std::string::npos; ++i) {
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_NE(tool_->out_so_far().find("running at"), std::string::npos) << tool_->err_so_far();
  }

  uint32_t window() {
    const auto found = display_->await_window("quenbury", 10);
    EXPECT_TRUE(found) << "no window of class quenbury";
    return found.value_or(0);
  }

  // The editor: the window's child as big as the window itself.
  // The editor's child window once it is mapped at the window's size; a loaded machine may take
  // a moment to get there, so this waits up to five seconds.
  std::optional<uint32_t> editor(uint32_t top) {
    for (int attempt = 0; attempt < 500; ++attempt) {
      const auto shape = display_->geometry(top);
      for (const uint32_t child : display_->children(top)) {
        const auto inner = display_->geometry(child);
        if (shape && inner && inner->viewable && inner->width == shape->width && inner->height == shape->height) {
          return child;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }

  std::string state_file() const { return scratch_.path("state") + "/Quenbury/standalone.state"; }

  ScratchFolder scratch_;
  std::unique_ptr<JackServer> server_;
  std::unique_ptr<XDisplay> display_;
  std::unique_ptr<RunningTool> tool_;
};

TEST_F(StandaloneWindow, HasItsTitleClassAndIconAndItsCloseButtonQuitsAndSaves) {
  ASSERT_NO_FATAL_FAILURE(start_all(XDisplay::Manager::Openbox));
  if (IsSkipped()) return;
  const uint32_t top = window();
  ASSERT_NE(top, 0u);
  EXPECT_NE(display_->parent(top), display_->root()) << "openbox did not take the window into a frame";
  EXPECT_EQ(display_->text_property(top, "_NET_WM_NAME"), "Quenbury");
  EXPECT_EQ(display_->text_property(top, "WM_CLASS"), std::string("quenbury\0Quenbury\0", 18));
  const auto protocols = display_->atom_names(top, "WM_PROTOCOLS");
  EXPECT_NE(std::find(protocols.begin(), protocols.end(), "WM_DELETE_WINDOW"), protocols.end());

  // The icon: every size of the painted art, each opaque in the middle and clear in the corner.
  const std::vector<uint32_t> icon = display_->cardinals(top, "_NET_WM_ICON", "CARDINAL");
  std::vector<uint32_t> sizes;
  for (size_t at = 0; at + 2 <= icon.size();) {
    const uint32_t width = icon[at], height = icon[at + 1];
    ASSERT_LE(at + 2 + size_t{width} * height, icon.size());
    const uint32_t* pixels = icon.data() + at + 2;
    EXPECT_EQ(pixels[(height / 2) * width + width / 2] >> 24, 0xffu) << width;
    EXPECT_LT(pixels[0] >> 24, 0x80u) << width;
    sizes.push_back(width);
    at += 2 + size_t{width} * height;
  }
  EXPECT_EQ(sizes, (std::vector<uint32_t>{16, 24, 32, 48, 64, 128, 256}));

  const auto shape = display_->geometry(top);
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->width, BASE_WIDTH);
  EXPECT_EQ(shape->height, BASE_HEIGHT);
  EXPECT_TRUE(editor(top)) << "the editor is not in the window";

  display_->close(top);
  const ToolRun run = tool_->finish_within(10s);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  struct stat info {};
  EXPECT_EQ(::stat(state_file().c_str(), &info), 0) << "closing the window wrote no state";
}

TEST_F(StandaloneWindow, ResizesInTheEditorsZoomSteps) {
  ASSERT_NO_FATAL_FAILURE(start_all(XDisplay::Manager::Openbox));
  if (IsSkipped()) return;
  const uint32_t top = window();
  ASSERT_NE(top, 0u);
  struct Case {
    uint32_t width, height;        // what the window manager makes of a drag
    uint32_t snapped_width, snapped_height;
  };
  const Case cases[] = {
      {1935, 225, 1935, 225},  // zoom 1.5 exactly
      {1400, 163, 1290, 150},  // nearer 1 than 1.25
      {2400, 279, 2580, 300},  // nearer 2 than 1.5
  };
  for (const Case& c : cases) {
    display_->resize_by_manager(top, c.width, c.height);
    EXPECT_TRUE(display_->await_size(top, c.snapped_width, c.snapped_height, 5))
        << c.width << " x " << c.height << " became " << display_->geometry(top)->width << " x "
        << display_->geometry(top)->height;
    std::optional<uint32_t> inner;
    for (int i = 0; i < 300 && !inner; ++i) {
      inner = editor(top);
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(inner) << "the editor does not fill the window at " << c.snapped_width;
  }
  ::kill(tool_->pid(), SIGTERM);
  EXPECT_EQ(tool_->finish_within(10s).exit_code, 0);
}

TEST_F(StandaloneWindow, SaysInTheWindowWhenTheServerGoesAwayAndKeepsTheState) {
  ASSERT_NO_FATAL_FAILURE(start_all(XDisplay::Manager::Openbox));
  if (IsSkipped()) return;
  const uint32_t top = window();
  ASSERT_NE(top, 0u);
  server_->stop();
  // The message: a banner across the top of the window, over the editor.
  std::optional<uint32_t> banner;
  for (int i = 0; i < 1000 && !banner; ++i) {
    for (const uint32_t child : display_->children(top)) {
      const auto shape = display_->geometry(child);
      if (shape && shape->viewable && shape->height < BASE_HEIGHT / 2) banner = child;
    }
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(banner) << tool_->err_so_far();
  EXPECT_EQ(display_->children(top).back(), *banner) << "the banner is under the editor";
  EXPECT_NE(tool_->err_so_far().find("went away"), std::string::npos);
  display_->close(top);
  const ToolRun run = tool_->finish_within(10s);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  struct stat info {};
  EXPECT_EQ(::stat(state_file().c_str(), &info), 0);
}

TEST_F(StandaloneWindow, SavesAnEditSecondsAfterItSoACrashLosesNothingOlder) {
  ASSERT_NO_FATAL_FAILURE(start_all(XDisplay::Manager::Openbox));
  if (IsSkipped()) return;
  const uint32_t top = window();
  ASSERT_NE(top, 0u);
  const auto inner = editor(top);
  ASSERT_TRUE(inner);
  // Nothing changed yet: nothing to save.
  std::this_thread::sleep_for(1500ms);
  struct stat info {};
  EXPECT_NE(::stat(state_file().c_str(), &info), 0) << "a state was saved with nothing changed";

  // The wheel over the gamma knob (its centre at 552, 92 on the faceplate).
  display_->wheel(*inner, 552, 92, true, 5);
  std::string saved;
  for (int i = 0; i < 400 && saved.empty(); ++i) {
    saved = slurp(state_file());
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_FALSE(saved.empty()) << "the edit was not saved within four seconds";
  // Killed without a chance to save: the file holds the edit all the same.
  ::kill(tool_->pid(), SIGKILL);
  tool_->finish_within(10s);
  EXPECT_EQ(slurp(state_file()), saved);
  EXPECT_EQ(saved.substr(0, 4), "QLFM");
}

TEST_F(StandaloneWindow, AWindowManagerThatNeverMapsTheWindowChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(start_all(XDisplay::Manager::NeverMaps));
  if (IsSkipped()) return;
  const uint32_t top = window();
  ASSERT_NE(top, 0u);
  EXPECT_FALSE(display_->geometry(top)->viewable);
  ::kill(tool_->pid(), SIGTERM);
  const ToolRun run = tool_->finish_within(10s);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  struct stat info {};
  EXPECT_EQ(::stat(state_file().c_str(), &info), 0);
}

}  // namespace
}  // namespace quenbury::standalone::testing
