// The counters behind audio_counting.h and the interposed mutex and rwlock locks. The program
// exports these locks (-rdynamic), so a dlopen'ed plug-in's calls land here too; each counts when
// the calling thread is the armed one and forwards to the next definition (the C library's, or a
// sanitizer runtime's). The allocation hooks report through count_allocation and count_free.

#include "clap_host/counting_hooks.h"

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "clap_host/audio_counting.h"

namespace {

// Armed thread (0: none), pause depth, counters. No thread_local: the hooks run before and
// during thread start-up, where only plain globals are safe.
std::atomic<pthread_t> armed_thread{0};
std::atomic<int> pause_depth{0};
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> frees{0};
std::atomic<std::uint64_t> locks{0};

bool counting_here() {
  const pthread_t armed = armed_thread.load(std::memory_order_relaxed);
  return armed != 0 && armed == pthread_self() && pause_depth.load(std::memory_order_relaxed) == 0;
}

void count(std::atomic<std::uint64_t>& counter) {
  if (counting_here()) counter.fetch_add(1, std::memory_order_relaxed);
}

using MutexLockFn = int (*)(pthread_mutex_t*);
using RwlockFn = int (*)(pthread_rwlock_t*);

// The next definition, looked up on first use (a library's constructor may lock before ours
// runs). The lookup takes no lock through these hooks, but it allocates and frees, so it must be
// done before any counting starts; two threads racing here store the same pointer.
template <class Fn>
Fn next(std::atomic<Fn>& slot, const char* name) {
  Fn fn = slot.load(std::memory_order_acquire);
  if (fn) return fn;
  fn = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
  if (!fn) {
    static constexpr char MESSAGE[] = "counting hooks: no next definition of a lock function\n";
    (void)!write(STDERR_FILENO, MESSAGE, sizeof MESSAGE - 1);
    std::abort();
  }
  slot.store(fn, std::memory_order_release);
  return fn;
}

std::atomic<MutexLockFn> next_mutex_lock{nullptr};
std::atomic<RwlockFn> next_rdlock{nullptr};
std::atomic<RwlockFn> next_wrlock{nullptr};

void resolve_locks() {
  next(next_mutex_lock, "pthread_mutex_lock");
  next(next_rdlock, "pthread_rwlock_rdlock");
  next(next_wrlock, "pthread_rwlock_wrlock");
}

[[gnu::constructor]] void resolve_at_start() { resolve_locks(); }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
  count(locks);
  return next(next_mutex_lock, "pthread_mutex_lock")(mutex);
}

__attribute__((visibility("default"))) int pthread_rwlock_rdlock(pthread_rwlock_t* lock) noexcept {
  count(locks);
  return next(next_rdlock, "pthread_rwlock_rdlock")(lock);
}

__attribute__((visibility("default"))) int pthread_rwlock_wrlock(pthread_rwlock_t* lock) noexcept {
  count(locks);
  return next(next_wrlock, "pthread_rwlock_wrlock")(lock);
}

}  // extern "C"

namespace quillframe::test {

namespace hooks {
void count_allocation() { count(allocations); }
void count_free() { count(frees); }
}  // namespace hooks

void start_counting() {
  resolve_locks();  // already done by the constructor: only loads
  allocations.store(0);
  frees.store(0);
  locks.store(0);
  pause_depth.store(0);
  armed_thread.store(pthread_self());
}

AudioCounts stop_counting() {
  armed_thread.store(0);
  return AudioCounts{allocations.load(), frees.load(), locks.load()};
}

bool counting_hooks_live() {
  return hooks::allocation_hooks_live() &&
         dlsym(RTLD_DEFAULT, "pthread_mutex_lock") == reinterpret_cast<void*>(&pthread_mutex_lock);
}

CountingPause::CountingPause() : paused_(armed_thread.load() == pthread_self()) {
  if (paused_) pause_depth.fetch_add(1);
}
CountingPause::~CountingPause() {
  if (paused_) pause_depth.fetch_sub(1);
}

}  // namespace quillframe::test
