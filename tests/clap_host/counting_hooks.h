#pragma once
// What the allocation hooks report to the counters of audio_counting.h. Called from inside the
// allocator, so nothing here allocates, locks or touches thread-local storage.

namespace quillframe::test::hooks {

void count_allocation();
void count_free();

// True when this program's allocation hooks see the allocations of every library it loads.
bool allocation_hooks_live();

}  // namespace quillframe::test::hooks
