#pragma once
// Unfinished files that SIGINT, SIGTERM, SIGHUP or SIGQUIT must not leave behind: the handler
// removes every file registered at that moment and then ends the program by the same signal.

#include <signal.h>

#include <string>

#include "base/result.h"

namespace quenbury::render {

// Installs the handler for the three signals, except those the program was started ignoring.
void install_signal_cleanup();

// Holds the three signals back on the calling thread for its lifetime, so that a file can be
// created and registered with no moment between the two.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();  // restores the thread's previous mask; a held signal is handled then
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// One registered file: removed by the handler until release() or destruction.
class RemovedOnSignal {
 public:
  RemovedOnSignal() = default;
  ~RemovedOnSignal() { release(); }
  RemovedOnSignal(RemovedOnSignal&& other) noexcept;
  RemovedOnSignal& operator=(RemovedOnSignal&& other) noexcept;

  // Fails when the path is too long to keep or every slot is taken.
  quillframe::Status arm(const std::string& path);
  void release();

 private:
  int slot_ = -1;
};

}  // namespace quenbury::render
