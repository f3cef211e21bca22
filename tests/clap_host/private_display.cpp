/*
 * Starts an Xvfb, and openbox when asked, as child processes and hands back an object that stops
 * them when it is destroyed. Xvfb reports its display number through a pipe; that number becomes
 * the DISPLAY openbox is started with, and openbox counts as up once its window manager property
 * appears on the root window. The object exists before the first spawn, so a later failure that
 * returns null also ends whatever was already running.
 */
#include "clap_host/private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>


extern char** environ;

namespace quillframe::test {
namespace {

// The first executable of that name in an absolute folder of PATH.
std::optional<std::string> find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string folder(folders.substr(0, colon));
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    // Empty and relative entries are skipped, so the result never depends on the working
    // directory. For "/usr/bin::bin" only /usr/bin is tried.
    if (folder.empty() || folder[0] != '/') continue;
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// Starts a program with stdin, stdout and stderr on /dev/null and, when given, `pass_fd` as its
// descriptor 3; -1 when it could not start.
pid_t spawn_quietly(const std::string& program, std::vector<std::string> arguments, int pass_fd = -1) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  // The copy made by dup2 has no close-on-exec flag, so the child keeps descriptor 3 while the
  // original pipe ends close at exec.
  if (pass_fd >= 0) ::posix_spawn_file_actions_adddup2(&actions, pass_fd, 3);
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // The arguments are taken by value because argv needs writable char pointers; they stay valid
  // until the spawn returns. The first one is the program's argv[0].
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself instead of setting errno.
  return error == 0 ? pid : -1;
}

void stop(pid_t pid) {
  // A pid of -1 passed to kill would signal every process the user may signal, and 0 the whole
  // process group, so children that never started must stop here.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  // Allows 200 tries of 10 ms, about 2 seconds, to exit after SIGTERM before SIGKILL. Either way
  // waitpid reaps the child, so no zombie is left.
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Whether a window manager announced itself on the display (_NET_SUPPORTING_WM_CHECK).
bool managed(const std::string& display) {
  xcb_connection_t* xcb = xcb_connect(display.c_str(), nullptr);
  bool found = false;
  if (!xcb_connection_has_error(xcb)) {
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    // The 1 asks for the atom only if it already exists, so a display where no client ever used
    // the name answers XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(xcb, xcb_intern_atom(xcb, 1, std::strlen(name), name), nullptr);
    if (atom && atom->atom != XCB_ATOM_NONE) {
      const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root;
      xcb_get_property_reply_t* check = xcb_get_property_reply(
          xcb, xcb_get_property(xcb, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
      // One 32-bit window id is 4 bytes; an absent property has length 0. Replies are allocated by
      // xcb and freed here.
      found = check && xcb_get_property_value_length(check) == 4;
      std::free(check);
    }
    std::free(atom);
  }
  // xcb_connect returns an object even when it fails, and that must be released too.
  xcb_disconnect(xcb);
  return found;
}

}  // namespace

std::unique_ptr<PrivateDisplay> PrivateDisplay::start(std::uint32_t width, std::uint32_t height, bool with_openbox,
                                                      std::string& missing) {
  const std::optional<std::string> xvfb = find_program("Xvfb");
  const std::optional<std::string> openbox = find_program("openbox");
  if (!xvfb) {
    missing = "Xvfb isn't installed (scripts/setup installs the xvfb package)";
    return nullptr;
  }
  if (with_openbox && !openbox) {
    missing = "openbox isn't installed (scripts/setup installs the openbox package)";
    return nullptr;
  }
  int ends[2];
  // Close-on-exec keeps both pipe ends out of other programs this process starts.
  if (::pipe2(ends, O_CLOEXEC) != 0) return nullptr;
  auto display = std::unique_ptr<PrivateDisplay>(new PrivateDisplay());
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  display->server_ =
      spawn_quietly(*xvfb, {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0", screen}, ends[1]);
  ::close(ends[1]);
  std::string number;
  // Each byte may take up to 10 seconds. The parent has already closed its write end, so an Xvfb
  // that dies gives end of file instead of the full wait. Reading "99" and a newline gives ":99".
  pollfd readable{ends[0], POLLIN, 0};
  char c = 0;
  while (display->server_ > 0 && ::poll(&readable, 1, 10000) == 1 && ::read(ends[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(ends[0]);
  if (number.empty()) {
    missing = "the private Xvfb did not start";
    return nullptr;
  }
  display->display_ = ":" + number;
  if (!with_openbox) return display;
  // Copied into a string because setenv can invalidate the pointer getenv returned. The child
  // inherits environ as it stands at the spawn, so DISPLAY is switched only around that call.
  const std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  ::setenv("DISPLAY", display->display_.c_str(), 1);
  display->manager_ = spawn_quietly(*openbox, {"openbox", "--sm-disable"});
  if (saved.empty()) {
    ::unsetenv("DISPLAY");
  } else {
    ::setenv("DISPLAY", saved.c_str(), 1);
  }
  // Up to 500 tries 20 ms apart, at least 10 seconds in all; a failed spawn leaves manager_ at -1
  // and skips the wait.
  for (int i = 0; i < 500 && display->manager_ > 0; ++i) {
    if (managed(display->display_)) return display;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  missing = "openbox did not come up on the private Xvfb";
  return nullptr;
}

PrivateDisplay::~PrivateDisplay() {
  // The window manager is a client of the server, so it goes first, while its display still
  // exists.
  stop(manager_);
  stop(server_);
}

}  // namespace quillframe::test
