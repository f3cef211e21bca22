// Counts allocations by interposing the C allocator: the program defines and exports malloc and
// its relatives, so every library it loads calls them, operator new and delete included (the C++
// library builds them on malloc, aligned_alloc and free). Each forwards to the C library's own
// entry points (__libc_malloc and the rest), which need no symbol lookup and work from the first
// call on. Not for sanitizer builds: their runtime owns these names.

#include <dlfcn.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include "clap_host/counting_hooks.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace hooks = quillframe::test::hooks;

extern "C" {

__attribute__((visibility("default"))) void* malloc(std::size_t size) noexcept {
  hooks::count_allocation();
  return __libc_malloc(size);
}

__attribute__((visibility("default"))) void* calloc(std::size_t n, std::size_t size) noexcept {
  hooks::count_allocation();
  return __libc_calloc(n, size);
}

// Resizing a block takes the old one back and hands out a new one (a sanitizer's allocator always
// moves it), so it counts as both.
__attribute__((visibility("default"))) void* realloc(void* p, std::size_t size) noexcept {
  if (p) hooks::count_free();
  if (!p || size != 0) hooks::count_allocation();
  return __libc_realloc(p, size);
}

__attribute__((visibility("default"))) void free(void* p) noexcept {
  if (!p) return;
  hooks::count_free();
  __libc_free(p);
}

__attribute__((visibility("default"))) void* memalign(std::size_t alignment, std::size_t size) noexcept {
  hooks::count_allocation();
  return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  hooks::count_allocation();
  return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) int posix_memalign(void** out, std::size_t alignment,
                                                          std::size_t size) noexcept {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  hooks::count_allocation();
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"

bool hooks::allocation_hooks_live() {
  return dlsym(RTLD_DEFAULT, "malloc") == reinterpret_cast<void*>(&malloc) &&
         dlsym(RTLD_DEFAULT, "aligned_alloc") == reinterpret_cast<void*>(&aligned_alloc);
}
