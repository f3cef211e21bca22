#pragma once
// The instance's state between runs: one file, standalone.state, under
// ${XDG_STATE_HOME:-~/.local/state}/Quenbury/. It is read only when it is a regular file within
// the plug-in's state cap; one that cannot be used is moved aside, never overwritten, and is
// named in the message. It is written whole: a temporary file beside it, flushed to the disk,
// renamed over it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace quenbury::standalone {

// The state file's path for this environment; nothing without XDG_STATE_HOME or HOME.
std::optional<std::string> state_file_path(const char* xdg_state_home, const char* home);

class StateStore {
 public:
  explicit StateStore(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // The saved bytes; nothing when there is no file yet. A file that cannot be read as a state
  // is moved aside and the failure says where.
  quillframe::Result<std::optional<std::vector<uint8_t>>> load();
  // The plug-in refused the bytes load() gave: the file is moved aside; the text says where.
  std::string set_aside(const std::string& why);
  // Writes the bytes unless they are what the file already holds.
  quillframe::Status save(std::span<const uint8_t> bytes);

 private:
  std::string path_;
  std::optional<std::vector<uint8_t>> written_;  // what the file holds, as far as this run knows
};

// When the state is written again after a change: once no change came for a quiet time, and at
// the latest a while after the first unsaved change, so that a crash loses at most seconds.
class SaveSchedule {
 public:
  static constexpr double QUIET_MS = 1000;
  static constexpr double LATEST_MS = 5000;

  void changed(double now_ms);
  bool due(double now_ms) const;
  // Milliseconds until due, when a change waits.
  std::optional<double> wait(double now_ms) const;
  void saved() { first_.reset(); }

 private:
  std::optional<double> first_;
  double last_ = 0;
};

}  // namespace quenbury::standalone
