#pragma once
// The side of an instance that both threads read: the id map and the processing flag.

#include <atomic>
#include <utility>

#include "clap/param_ids.h"

namespace quillframe {

struct Shared {
  explicit Shared(ParamIds map) : ids(std::move(map)) {}

  ParamIds ids;
  // Between start- and stop-processing; written on the audio thread, read by the GUI timer.
  std::atomic<bool> processing{false};
};

}  // namespace quillframe
