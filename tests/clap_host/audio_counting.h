#pragma once
// Counts the allocations, frees and mutex locks one thread makes between two calls, so a test
// can say "this audio-thread call allocated and locked nothing". Every program that links
// quill_audio_counting (the host library does) sees the allocations, frees and mutex and rwlock
// locks of itself and of every library it loads, the plug-in included: through the interposed C
// allocator, or in a sanitizer build through the runtime's allocator hooks.

#include <cstdint>
#include <string>
#include <utility>

namespace quillframe::test {

struct AudioCounts {
  std::uint64_t allocations = 0;
  std::uint64_t frees = 0;
  std::uint64_t locks = 0;

  bool clean() const { return allocations == 0 && frees == 0 && locks == 0; }
};

// "2 allocations, 2 frees, 0 locks", for a failed expectation.
inline std::string describe(const AudioCounts& counts) {
  return std::to_string(counts.allocations) + " allocations, " + std::to_string(counts.frees) + " frees, " +
         std::to_string(counts.locks) + " locks";
}

// Arms counting on the calling thread; only one thread is armed at a time.
void start_counting();
// Disarms it and gives what the armed thread did since start_counting.
AudioCounts stop_counting();

// True when this program's interposed allocator is the one every library calls.
bool counting_hooks_live();

// While alive, the armed thread's calls are not counted: the host's own bookkeeping inside a
// callback (recording a log line or a pushed event) is not the plug-in's doing.
class CountingPause {
 public:
  CountingPause();
  ~CountingPause();
  CountingPause(const CountingPause&) = delete;
  CountingPause& operator=(const CountingPause&) = delete;

 private:
  bool paused_;  // only the armed thread's pause counts
};

template <class F>
AudioCounts count_during(F&& body) {
  start_counting();
  std::forward<F>(body)();
  return stop_counting();
}

}  // namespace quillframe::test
