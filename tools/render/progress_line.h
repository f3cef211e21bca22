#pragma once
// A percentage on standard error, redrawn in place while a long render runs.

#include <cstdint>

namespace quenbury::render {

// Files shorter than this render too quickly to need a progress line.
inline constexpr double LONG_FILE_SECONDS = 20.0;

class ProgressLine {
 public:
  // Shows nothing unless `enabled` and the total is known and long enough.
  ProgressLine(bool enabled, uint64_t total_frames, uint32_t sample_rate);
  ~ProgressLine();  // wipes the line

  void update(uint64_t frames_done);

 private:
  bool shown_;
  uint64_t total_;
  int last_percent_ = -1;
};

}  // namespace quenbury::render
