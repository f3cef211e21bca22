/*
 * Turns PATH and HOME into a setup value, resolves a bare program name to a file in a list of
 * folders, and builds a child's environment. One table of toolkit variables drives both halves of
 * that last step: it decides which inherited entries are dropped and which are appended
 * afterwards.
 */
#include "host/desktop_programs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

extern char** environ;

namespace quillframe {
namespace {

struct Override {
  std::string_view name;
  std::string_view value;
};
constexpr std::array<Override, 2> TOOLKIT_BACKENDS = {{{"GDK_BACKEND", "x11"}, {"QT_QPA_PLATFORM", "xcb"}}};

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Folders can carry the execute permission too, hence the regular file test; stat follows links,
// so a link to a program counts.
bool is_executable_file(const std::string& path) {
  struct stat status{};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool is_override(std::string_view entry) {
  for (const Override& o : TOOLKIT_BACKENDS) {
    // The '=' must follow the name directly: "GDK_BACKEND=wayland" matches, "GDK_BACKEND_2=x"
    // doesn't. The size test keeps that index in range.
    if (entry.size() > o.name.size() && entry.starts_with(o.name) && entry[o.name.size()] == '=') return true;
  }
  return false;
}

}  // namespace

DesktopSetup DesktopSetup::from_environment(std::uint64_t parent_window) {
  return DesktopSetup{parent_window, variable("PATH"), variable("HOME")};
}

std::optional<std::string> find_program(std::string_view name, std::string_view search_path) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  while (true) {
    const std::size_t colon = search_path.find(':');
    // Without a colon the count is npos, which takes the whole rest, so the last folder is still
    // tried.
    const std::string_view folder = search_path.substr(0, colon);
    if (folder.starts_with('/')) {
      std::string candidate(folder);
      if (!candidate.ends_with('/')) candidate += '/';
      candidate += name;
      if (is_executable_file(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    search_path.remove_prefix(colon + 1);
  }
}

std::vector<std::string> child_environment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) {
    if (!is_override(*entry)) entries.emplace_back(*entry);
  }
  for (const Override& o : TOOLKIT_BACKENDS) entries.push_back(std::string(o.name) + "=" + std::string(o.value));
  return entries;
}

}  // namespace quillframe
