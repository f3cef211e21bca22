// Counts allocations in a sanitizer build, where the sanitizer runtime owns malloc and operator
// new for every library: its allocator calls a pair of hooks for each block it hands out or takes
// back. A resized block is a new block and a release of the old one.

#include <cstddef>

#include "clap_host/counting_hooks.h"

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace hooks = quillframe::test::hooks;

namespace {

void on_allocate(const volatile void*, std::size_t) { hooks::count_allocation(); }
void on_free(const volatile void*) { hooks::count_free(); }

bool installed = false;

// Once, before main and before any test thread starts, as the runtime asks.
[[gnu::constructor]] void install() { installed = __sanitizer_install_malloc_and_free_hooks(on_allocate, on_free) != 0; }

}  // namespace

bool hooks::allocation_hooks_live() { return installed; }
