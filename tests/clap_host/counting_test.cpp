// The counters must see what the armed thread does, in this program and in a loaded module, and
// nothing else; otherwise "zero allocations on the audio thread" would prove nothing.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "clap_host/audio_counting.h"
#include "clap_host/audio_thread.h"

namespace quillframe::test {
namespace {

// Keeps the compiler from eliding an allocation whose result is unused.
void* volatile sink = nullptr;

TEST(Counting, TheHooksAreTheAllocatorEveryLibraryCalls) { EXPECT_TRUE(counting_hooks_live()); }

TEST(Counting, AnIdleWindowIsClean) {
  const AudioCounts counts = count_during([] {});
  EXPECT_TRUE(counts.clean());
}

// The three allocations are malloc, calloc and realloc. The three frees are the two calls to free
// and the realloc, which counts on both sides.
TEST(Counting, MallocAndFreeInsideTheWindowAreCounted) {
  const AudioCounts counts = count_during([] {
    sink = std::malloc(24);
    std::free(sink);
    sink = std::calloc(3, 8);
    sink = std::realloc(sink, 64);
    std::free(sink);
  });
  EXPECT_EQ(counts.allocations, 3u);
  EXPECT_EQ(counts.frees, 3u) << "a resize takes the old block back";
  EXPECT_EQ(counts.locks, 0u);
}

TEST(Counting, EveryFormOfNewIsCounted) {
  // An alignment of 64 is above what plain operator new promises on common platforms, so this type
  // goes through the aligned forms of new and delete.
  struct alignas(64) Wide {
    char bytes[64];
  };
  const AudioCounts counts = count_during([] {
    auto* one = new int(1);
    sink = one;
    delete one;
    auto* many = new int[8];
    sink = many;
    delete[] many;
    auto* wide = new Wide;
    sink = wide;
    delete wide;
    auto* quiet = new (std::nothrow) int(3);
    sink = quiet;
    delete quiet;
    // The vector's buffer is the fifth allocation, after the int, the array, Wide and the nothrow
    // int. The vector dies at the end of the lambda, still inside the window, so its free is
    // counted as well.
    std::vector<float> grown;
    grown.push_back(1.0f);
    sink = grown.data();
  });
  EXPECT_EQ(counts.allocations, 5u);
  EXPECT_EQ(counts.frees, 5u);
}

TEST(Counting, MutexLocksAreCounted) {
  std::mutex mutex;
  const AudioCounts counts = count_during([&] {
    mutex.lock();
    mutex.unlock();
    // Taking a lock counts and releasing it does not: the explicit lock() and this guard make 2.
    std::lock_guard guard(mutex);
  });
  EXPECT_EQ(counts.locks, 2u);
  EXPECT_EQ(counts.allocations, 0u);
}

TEST(Counting, OtherThreadsAreNotCounted) {
  // The thread starts before the window opens, so the cost of creating it stays out of the counts.
  AudioThread audio;
  const std::function<void()> busy = [] {
    for (int i = 0; i < 100; ++i) {
      sink = std::malloc(10);
      std::free(sink);
    }
  };
  // The armed thread is the test's own, which just waits while the other thread makes 100
  // allocations and 100 frees. Locks are not checked here, because run() takes its mutex on the
  // armed thread.
  const AudioCounts counts = count_during([&] { audio.run(busy); });
  EXPECT_EQ(counts.allocations, 0u);
  EXPECT_EQ(counts.frees, 0u);
}

TEST(Counting, TheArmedAudioThreadIsCountedThroughTheHandOver) {
  AudioThread audio;
  AudioCounts counts;
  audio.run([&] {
    // Counting starts inside the job, so the audio thread is the armed one and the hand-over's own
    // locks fall outside the window. The test may read counts after run() returns, since the job
    // has finished by then.
    counts = count_during([] {
      sink = std::malloc(5);
      std::free(sink);
    });
  });
  EXPECT_EQ(counts.allocations, 1u);
  EXPECT_EQ(counts.frees, 1u);
}

TEST(Counting, APauseHidesTheHostsOwnBookkeeping) {
  const AudioCounts counts = count_during([] {
    {
      // The inner braces end the pause before the second malloc. The first pair is hidden, the
      // second is seen, and the count is 1.
      CountingPause pause;
      sink = std::malloc(5);
      std::free(sink);
    }
    sink = std::malloc(5);
    std::free(sink);
  });
  EXPECT_EQ(counts.allocations, 1u);
}

TEST(Counting, ALoadedModuleIsCountedToo) {
  // RTLD_NOW binds the module's symbols before dlopen returns, so no lazy binding is left to
  // happen inside the counting window.
  void* module = dlopen(PROBE_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto allocate = reinterpret_cast<void* (*)(std::size_t)>(dlsym(module, "probe_allocate"));
  auto release = reinterpret_cast<void (*)(void*)>(dlsym(module, "probe_free"));
  auto new_int = reinterpret_cast<int* (*)()>(dlsym(module, "probe_new_int"));
  auto lock = reinterpret_cast<void (*)()>(dlsym(module, "probe_lock"));
  ASSERT_TRUE(allocate && release && new_int && lock);

  const AudioCounts counts = count_during([&] {
    // The module makes both allocations, one through probe_allocate and one through probe_new_int.
    // The frees come from both sides: probe_free in the module and the delete below in this
    // program.
    release(allocate(100));
    int* value = new_int();
    sink = value;
    delete value;
    lock();
  });
  EXPECT_EQ(counts.allocations, 2u);
  EXPECT_EQ(counts.frees, 2u);
  EXPECT_EQ(counts.locks, 1u);
  dlclose(module);
}

}  // namespace
}  // namespace quillframe::test
