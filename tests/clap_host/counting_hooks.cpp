// The interposed allocator and mutex lock behind audio_counting.h. Compiled into each program
// that links the host library (and exported with -rdynamic), so calls from a dlopen'ed plug-in
// land here too. Each hook counts when the calling thread is the armed one, then forwards to the
// next definition found with dlsym(RTLD_NEXT). dlsym itself may allocate while the real
// functions are being looked up; those few early requests are served from a static arena.

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "clap_host/audio_counting.h"

namespace {

using MallocFn = void* (*)(std::size_t);
using CallocFn = void* (*)(std::size_t, std::size_t);
using ReallocFn = void* (*)(void*, std::size_t);
using FreeFn = void (*)(void*);
using PosixMemalignFn = int (*)(void**, std::size_t, std::size_t);
using AlignedAllocFn = void* (*)(std::size_t, std::size_t);
using MutexLockFn = int (*)(pthread_mutex_t*);
using RwlockFn = int (*)(pthread_rwlock_t*);

struct Real {
  MallocFn malloc = nullptr;
  CallocFn calloc = nullptr;
  ReallocFn realloc = nullptr;
  FreeFn free = nullptr;
  PosixMemalignFn posix_memalign = nullptr;
  AlignedAllocFn aligned_alloc = nullptr;
  MutexLockFn mutex_lock = nullptr;
  RwlockFn rdlock = nullptr;
  RwlockFn wrlock = nullptr;
};
Real real;

enum : int { UNRESOLVED, RESOLVING, RESOLVED };
std::atomic<int> resolve_state{UNRESOLVED};

// The arena for requests made while dlsym runs: a size header in front of every block.
constexpr std::size_t ARENA_BYTES = 64 * 1024;
constexpr std::size_t ARENA_HEADER = 16;
alignas(16) unsigned char arena[ARENA_BYTES];
std::size_t arena_used = 0;

bool in_arena(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return b >= arena && b < arena + ARENA_BYTES;
}

void* arena_allocate(std::size_t size) {
  const std::size_t rounded = (size + 15) / 16 * 16;
  if (arena_used + ARENA_HEADER + rounded > ARENA_BYTES) return nullptr;
  unsigned char* block = arena + arena_used;
  arena_used += ARENA_HEADER + rounded;
  std::memcpy(block, &size, sizeof size);
  return block + ARENA_HEADER;  // static storage: already zero, never reused
}

std::size_t arena_size(const void* p) {
  std::size_t size = 0;
  std::memcpy(&size, static_cast<const unsigned char*>(p) - ARENA_HEADER, sizeof size);
  return size;
}

template <class Fn>
Fn next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

void resolve() {
  int expected = UNRESOLVED;
  if (!resolve_state.compare_exchange_strong(expected, RESOLVING)) return;
  real.malloc = next<MallocFn>("malloc");
  real.calloc = next<CallocFn>("calloc");
  real.realloc = next<ReallocFn>("realloc");
  real.free = next<FreeFn>("free");
  real.posix_memalign = next<PosixMemalignFn>("posix_memalign");
  real.aligned_alloc = next<AlignedAllocFn>("aligned_alloc");
  real.mutex_lock = next<MutexLockFn>("pthread_mutex_lock");
  real.rdlock = next<RwlockFn>("pthread_rwlock_rdlock");
  real.wrlock = next<RwlockFn>("pthread_rwlock_wrlock");
  resolve_state.store(RESOLVED);
}

bool resolving() { return resolve_state.load(std::memory_order_relaxed) == RESOLVING; }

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

void* allocate_or_throw(std::size_t size) {
  if (size == 0) size = 1;
  for (;;) {
    if (void* p = std::malloc(size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* aligned_or_throw(std::size_t size, std::align_val_t alignment) {
  if (size == 0) size = 1;
  for (;;) {
    void* p = nullptr;
    if (posix_memalign(&p, static_cast<std::size_t>(alignment), size) == 0) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* malloc(std::size_t size) noexcept {
  if (!real.malloc) {
    if (resolving()) return arena_allocate(size);
    resolve();
  }
  count(allocations);
  return real.malloc(size);
}

__attribute__((visibility("default"))) void* calloc(std::size_t n, std::size_t size) noexcept {
  if (!real.calloc) {
    if (resolving()) return size != 0 && n > ARENA_BYTES / size ? nullptr : arena_allocate(n * size);
    resolve();
  }
  count(allocations);
  return real.calloc(n, size);
}

__attribute__((visibility("default"))) void* realloc(void* p, std::size_t size) noexcept {
  if (p && in_arena(p)) {  // move an early block out of the arena
    void* moved = malloc(size);
    if (moved) std::memcpy(moved, p, arena_size(p) < size ? arena_size(p) : size);
    return moved;
  }
  if (!real.realloc) {
    if (resolving()) return arena_allocate(size);
    resolve();
  }
  count(allocations);
  return real.realloc(p, size);
}

__attribute__((visibility("default"))) void free(void* p) noexcept {
  if (!p || in_arena(p)) return;
  if (!real.free) resolve();
  count(frees);
  real.free(p);
}

__attribute__((visibility("default"))) int posix_memalign(void** out, std::size_t alignment,
                                                          std::size_t size) noexcept {
  if (!real.posix_memalign) {
    if (resolving()) return ENOMEM;
    resolve();
  }
  count(allocations);
  return real.posix_memalign(out, alignment, size);
}

__attribute__((visibility("default"))) void* aligned_alloc(std::size_t alignment,
                                                           std::size_t size) noexcept {
  if (!real.aligned_alloc) {
    if (resolving()) return nullptr;
    resolve();
  }
  count(allocations);
  return real.aligned_alloc(alignment, size);
}

__attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
  if (!real.mutex_lock) {
    if (resolving()) return 0;  // start-up is single-threaded
    resolve();
  }
  count(locks);
  return real.mutex_lock(mutex);
}

__attribute__((visibility("default"))) int pthread_rwlock_rdlock(pthread_rwlock_t* lock) noexcept {
  if (!real.rdlock) {
    if (resolving()) return 0;
    resolve();
  }
  count(locks);
  return real.rdlock(lock);
}

__attribute__((visibility("default"))) int pthread_rwlock_wrlock(pthread_rwlock_t* lock) noexcept {
  if (!real.wrlock) {
    if (resolving()) return 0;
    resolve();
  }
  count(locks);
  return real.wrlock(lock);
}

}  // extern "C"

// Every form of operator new and delete goes through the counted malloc and free above.
void* operator new(std::size_t size) { return allocate_or_throw(size); }
void* operator new[](std::size_t size) { return allocate_or_throw(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate_or_throw(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate_or_throw(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t a) { return aligned_or_throw(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return aligned_or_throw(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return aligned_or_throw(size, a);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return aligned_or_throw(size, a);
  } catch (...) {
    return nullptr;
  }
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace quillframe::test {

void start_counting() {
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
  return dlsym(RTLD_DEFAULT, "malloc") == reinterpret_cast<void*>(&malloc) &&
         dlsym(RTLD_DEFAULT, "pthread_mutex_lock") == reinterpret_cast<void*>(&pthread_mutex_lock);
}

CountingPause::CountingPause() : paused_(armed_thread.load() == pthread_self()) {
  if (paused_) pause_depth.fetch_add(1);
}
CountingPause::~CountingPause() {
  if (paused_) pause_depth.fetch_sub(1);
}

}  // namespace quillframe::test
