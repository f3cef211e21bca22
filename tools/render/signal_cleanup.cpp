/*
 * Keeps a fixed table of file paths that a signal handler can walk without allocating or locking.
 * arm() claims a free slot and release() gives it up, while the handler unlinks the files whose
 * slots are armed at that moment. Creating a file and arming its slot belong inside one
 * SignalsHeld scope.
 */
#include "signal_cleanup.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <utility>

namespace quenbury::render {
namespace {

constexpr std::array<int, 4> CLEANUP_SIGNALS = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The handler reads only these: a path is written while its slot is unarmed and never changes
// while armed. The tool keeps at most an audio output and a state file unfinished at once.
struct Slot {
  std::atomic<bool> armed{false};
  char path[PATH_MAX] = {};
};
std::array<Slot, 4> slots;
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads the flags");

// The handler runs with signals masked, so the raised one stays pending and takes its default
// action once the handler returns.
extern "C" void remove_and_reraise(int signal_number) {
  for (Slot& slot : slots) {
    if (slot.armed.load()) ::unlink(slot.path);
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

sigset_t cleanup_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : CLEANUP_SIGNALS) sigaddset(&set, signal_number);
  return set;
}

}  // namespace

void install_signal_cleanup() {
  for (int signal_number : CLEANUP_SIGNALS) {
    struct sigaction current {};
    // Leaves an ignored signal ignored, as SIGHUP is under nohup.
    if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_and_reraise;
    sigfillset(&action.sa_mask);  // one handler at a time
    ::sigaction(signal_number, &action, nullptr);
  }
}

SignalsHeld::SignalsHeld() {
  const sigset_t set = cleanup_set();
  ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

RemovedOnSignal::RemovedOnSignal(RemovedOnSignal&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

RemovedOnSignal& RemovedOnSignal::operator=(RemovedOnSignal&& other) noexcept {
  if (this != &other) {
    // Frees the slot held so far, which would otherwise stay armed with no owner.
    release();
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

quillframe::Status RemovedOnSignal::arm(const std::string& path) {
  release();
  // An equal length is refused too, since the terminating null needs the last byte.
  if (path.size() >= PATH_MAX) return quillframe::fail("the path is too long");
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].armed.load()) continue;
    std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
    // Set only after the path is complete, so the handler cannot see half a path.
    slots[i].armed.store(true);
    slot_ = static_cast<int>(i);
    return {};
  }
  return quillframe::fail("too many unfinished files");
}

// Only unarms the slot; the file itself stays. A second call does nothing.
void RemovedOnSignal::release() {
  if (slot_ < 0) return;
  slots[static_cast<size_t>(slot_)].armed.store(false);
  slot_ = -1;
}

}  // namespace quenbury::render
