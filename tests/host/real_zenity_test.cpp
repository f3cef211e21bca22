// The installed zenity takes our argument vectors: on a private Xvfb, attached to a window of its
// own, the text entry times out (exit status 5) instead of refusing an option (255), and the
// file dialogs stay open. A real file dialog ignores --timeout there, so those are ended.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "clap_host/x11_parent.h"
#include "host/child_process.h"
#include "host/dialog_arguments.h"
#include "host/stand_in.h"

namespace quillframe {
namespace {

using namespace std::chrono_literals;
using testing::within;

// An X server of this test's own, on the display number it picks itself (-displayfd).
class PrivateXvfb {
 public:
  static std::unique_ptr<PrivateXvfb> start(const std::string& program) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return nullptr;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "320x240x24", nullptr};
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (error != 0) {
      ::close(ends[0]);
      return nullptr;
    }
    auto server = std::unique_ptr<PrivateXvfb>(new PrivateXvfb(pid));
    std::string number;
    pollfd readable{ends[0], POLLIN, 0};
    char c = 0;
    while (::poll(&readable, 1, 10000) == 1 && ::read(ends[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ends[0]);
    if (number.empty()) return nullptr;
    server->display_ = ":" + number;
    return server;
  }
  PrivateXvfb(const PrivateXvfb&) = delete;
  PrivateXvfb& operator=(const PrivateXvfb&) = delete;
  ~PrivateXvfb() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::string& display() const { return display_; }

 private:
  explicit PrivateXvfb(pid_t pid) : pid_(pid) {}
  pid_t pid_;
  std::string display_;
};

TEST(RealZenity, TakesTheArgumentVectors) {
  const char* path = std::getenv("PATH");
  const std::optional<std::string> zenity = find_program("zenity", path ? path : "");
  const std::optional<std::string> xvfb = find_program("Xvfb", path ? path : "");
  if (!zenity) GTEST_SKIP() << "zenity isn't installed (scripts/setup installs it)";
  if (!xvfb) GTEST_SKIP() << "no Xvfb to show the real zenity on (scripts/setup installs it)";
  const std::unique_ptr<PrivateXvfb> server = PrivateXvfb::start(*xvfb);
  if (!server) GTEST_SKIP() << "the private Xvfb didn't start, so there is no display for zenity";
  ::setenv("DISPLAY", server->display().c_str(), 1);
  auto parent = test::X11Parent::open(320, 240);
  ASSERT_TRUE(parent) << parent.error();
  const std::uint64_t window = (*parent)->window()->x11;

  std::vector<std::string> entry = entry_arguments("Quenbury", "Rename \xE2\x80\x9C" "a & <b>\xE2\x80\x9D", "it's $(x)", window);
  entry.emplace_back("--timeout=1");
  auto entry_child = ChildProcess::spawn(*zenity, entry, child_environment());
  ASSERT_TRUE(entry_child) << entry_child.error();

  const FileDialog save{"Export Preset", "Preset", {"preset"}, true, "/tmp/-x.preset"};
  const FileDialog open{"Import Presets", "Preset or library", {"preset", "presetbank"}, false, "/tmp/"};
  std::vector<ChildProcess> file_dialogs;
  for (const FileDialog* dialog : {&save, &open}) {
    auto child = ChildProcess::spawn(*zenity, file_dialog_arguments(DialogKind::Zenity, *dialog, window),
                                     child_environment());
    ASSERT_TRUE(child) << child.error();
    file_dialogs.push_back(std::move(*child));
  }

  std::optional<ChildEnd> end;
  ASSERT_TRUE(within(30s, [&] { return (end = entry_child->poll(4096)).has_value(); }));
  EXPECT_EQ(end->exit_code, 5);  // timed out; 255 would mean an option was refused
  // The file dialogs took their options too: a refusal would have ended them at once.
  for (ChildProcess& dialog : file_dialogs) {
    const std::optional<ChildEnd> early = dialog.poll(4096);
    EXPECT_FALSE(early.has_value()) << "exit status " << (early && early->exit_code ? *early->exit_code : -1);
  }
}

}  // namespace
}  // namespace quillframe
