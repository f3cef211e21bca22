#pragma once
// The host's extensions the adapter calls, looked up once at plug-in init.

#include <string>

#include "clap/clap_api.h"
#include "clap/clap_api_controls.h"
#include "clap/clap_api_presets.h"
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
  const clap_abi::HostPresetLoad* preset_load = nullptr;
  // Only with all of populate and perform.
  const clap_abi::HostContextMenu* context_menu = nullptr;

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
  // The host's preset browser hears of a load or of why it failed; false without the extension.
  void preset_loaded(clap_abi::LocationKind kind, const char* location, const char* load_key) const;
  bool preset_load_failed(clap_abi::LocationKind kind, const char* location, const char* load_key, int os_error,
                          const std::string& message) const;
};

}  // namespace quillframe
