/*
 * Redraws a percentage in place with a carriage return, writing only when the whole number
 * changes, so calling it for each block costs little output.
 */
#include "progress_line.h"

#include <cstdio>

namespace quenbury::render {

ProgressLine::ProgressLine(bool enabled, uint64_t total_frames, uint32_t sample_rate)
    : shown_(enabled && total_frames > 0 &&
             static_cast<double>(total_frames) >= LONG_FILE_SECONDS * sample_rate),
      total_(total_frames) {}

// last_percent_ stays -1 until something is drawn, so an untouched terminal line is not wiped.
ProgressLine::~ProgressLine() {
  if (shown_ && last_percent_ >= 0) std::fputs("\r                    \r", stderr);
}

void ProgressLine::update(uint64_t frames_done) {
  if (!shown_) return;
  const int percent = static_cast<int>(frames_done >= total_ ? 100 : frames_done * 100 / total_);
  if (percent == last_percent_) return;
  last_percent_ = percent;
  std::fprintf(stderr, "\rrendering %3d %%", percent);
  std::fflush(stderr);
}

}  // namespace quenbury::render
