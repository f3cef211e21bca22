#pragma once
// The host's extensions the adapter calls, looked up once at plug-in init.

#include "clap/clap_api.h"
#include <clap/ext/thread-check.h>

namespace quillframe {

struct HostServices {
  const clap_host_t* host = nullptr;
  const clap_host_params_t* params = nullptr;
  const clap_host_gui_t* gui = nullptr;
  const clap_host_timer_support_t* timer = nullptr;
  const clap_host_thread_check_t* thread_check = nullptr;
  const clap_abi::HostPosixFdSupport* posix_fd = nullptr;
  const clap_host_state_t* state = nullptr;

  static HostServices query(const clap_host_t* host);

  // Without the host's thread check, every thread passes.
  bool on_main_thread() const;
  bool on_audio_thread() const;

  void rescan_values() const;
  void request_flush() const;
  // Tells the host its project holds a change it has not saved.
  void mark_dirty() const;
  bool request_resize(std::uint32_t width, std::uint32_t height) const;
  // Asks the host to call on_fd when the descriptor is readable; false without the extension.
  bool watch_fd(int fd) const;
  void unwatch_fd(int fd) const;
};

}  // namespace quillframe
