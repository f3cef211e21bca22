#pragma once
// A stand-in for a desktop dialog program: a shell script of the given name in a fresh folder
// that is the whole search path. Each run records its arguments (NUL-separated) and its
// descriptors beside it, counts itself, then does what the test's lines say.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/desktop_programs.h"
#include "presets/temp_folder.h"

namespace quillframe::testing {

class StandIn {
 public:
  StandIn(std::string_view name, std::string_view behaviour) {
    const std::filesystem::path script = folder() / std::string(name);
    put_file(script, "#!/bin/sh\nhere=${0%/*}\n"
                     "printf '%s\\0' \"$@\" > \"$here/args\"\n"
                     "/bin/ls -l /proc/self/fd > \"$here/fds\"\n"
                     "echo run >> \"$here/runs\"\n" +
                         std::string(behaviour) + "\n");
    ::chmod(script.c_str(), 0755);
  }

  const std::filesystem::path& folder() const { return temp_.path(); }
  DesktopSetup setup(std::uint64_t parent_window = 0) const {
    return DesktopSetup{parent_window, folder().string(), home().string()};
  }
  std::filesystem::path home() const { return folder(); }

  // The arguments of the last run, without the program's name.
  std::vector<std::string> arguments() const {
    const std::string text = file_text(folder() / "args");
    std::vector<std::string> list;
    std::size_t start = 0;
    for (std::size_t nul; (nul = text.find('\0', start)) != std::string::npos; start = nul + 1) {
      list.push_back(text.substr(start, nul - start));
    }
    return list;
  }
  // "ls -l" lines of the last run's descriptors: "0 -> /dev/null" and so on.
  std::vector<std::string> descriptors() const {
    std::ifstream in(folder() / "fds");
    std::vector<std::string> list;
    for (std::string line; std::getline(in, line);) {
      const std::size_t arrow = line.find(" -> ");
      if (arrow == std::string::npos) continue;
      const std::size_t name = line.rfind(' ', arrow - 1);
      list.push_back(line.substr(name + 1));
    }
    return list;
  }
  int runs() const {
    std::ifstream in(folder() / "runs");
    int count = 0;
    for (std::string line; std::getline(in, line);) ++count;
    return count;
  }

 private:
  TempFolder temp_;
};

// Calls `step` until it says done or the time is up; false on a timeout.
inline bool within(std::chrono::milliseconds limit, const std::function<bool()>& step) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!step()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Gone, or a zombie waiting to be reaped: it runs no more.
inline bool has_stopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t paren = text.rfind(')');
  return !stat || paren == std::string::npos || text.substr(paren + 2, 1) == "Z";
}

}  // namespace quillframe::testing
