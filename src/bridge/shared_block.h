#pragma once
// SharedBlock: the value arrays and flags that both ends of the bridge own jointly. Writers
// store values before they set a flag or bit (sequentially consistent); readers exchange the
// flag or bit first and then read the values.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/diagnostic.h"

namespace quillframe {

struct SharedBlock {
  explicit SharedBlock(std::span<const float> initial)
      : ui_values(initial.size()), ui_queued(initial.size()), host_values(initial.size()),
        host_changed((initial.size() + 63) / 64) {
    for (std::size_t i = 0; i < initial.size(); ++i) {
      ui_values[i].store(initial[i], std::memory_order_relaxed);
      host_values[i].store(initial[i], std::memory_order_relaxed);
    }
  }

  std::size_t count() const { return ui_values.size(); }

  // A parameter index at or past the count is a programming error.
  void check_index(std::uint32_t index) const {
    if (index >= count()) stop("bridge parameter index out of range");
  }

  std::vector<std::atomic<float>> ui_values;    // the editor's latest value of each parameter
  // Set-value messages ever queued for each parameter, counting on past 2^32; the engine end
  // counts those it took, so while no drain runs the two tell whether one is still queued.
  std::vector<std::atomic<std::uint32_t>> ui_queued;
  std::vector<std::atomic<float>> host_values;  // the host's latest value of each parameter
  std::vector<std::atomic<std::uint64_t>> host_changed;  // bit i: host value i is new
  std::atomic<bool> overflow{false};  // at least one message was lost
  std::atomic<bool> load{false};      // the editor replaced all values at once
  // Open editors reading the telemetry; the audio thread writes telemetry only while one does.
  std::atomic<std::uint32_t> telemetry_readers{0};

  static_assert(std::atomic<float>::is_always_lock_free);
  static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
};

}  // namespace quillframe
