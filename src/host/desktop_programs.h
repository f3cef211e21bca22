#pragma once
// Where the desktop's helper programs are found and what they start with: the programs
// looked up on a search path (absolute folders only), the environment they inherit with the
// toolkits told to use X11, and the host window they attach to.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillframe {

struct DesktopSetup {
  // The host's top-level X11 window the dialogs attach to; 0 for none.
  std::uint64_t parent_window = 0;
  // The folders to look for programs in, separated by ':' as in PATH.
  std::string search_path;
  // The folder the dialogs start in (HOME, or the preset folder when there is one); the root
  // when it is not absolute.
  std::string home;

  // The setup from this process's PATH and HOME.
  static DesktopSetup from_environment(std::uint64_t parent_window);
};

// The first executable regular file of that name in an absolute folder of the search path.
// Relative and empty entries are skipped: a program is never looked up in the current folder.
std::optional<std::string> find_program(std::string_view name, std::string_view search_path);

// This process's environment for a child, with GDK_BACKEND=x11 and QT_QPA_PLATFORM=xcb in place
// of any value they had, so that a toolkit opens its window where the parent window is.
std::vector<std::string> child_environment();

}  // namespace quillframe
