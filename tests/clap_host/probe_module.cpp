// A small loadable module for the counting self-test: it allocates and locks from its own code.

#include <cstdlib>
#include <mutex>

namespace {
std::mutex probe_mutex;
}

extern "C" __attribute__((visibility("default"))) void* probe_allocate(std::size_t size) {
  return std::malloc(size);
}

extern "C" __attribute__((visibility("default"))) void probe_free(void* p) { std::free(p); }

extern "C" __attribute__((visibility("default"))) int* probe_new_int() { return new int(7); }

extern "C" __attribute__((visibility("default"))) void probe_lock() {
  std::lock_guard lock(probe_mutex);
}
