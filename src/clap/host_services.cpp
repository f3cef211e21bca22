/*
 * Collects the host's extension tables into one struct and wraps calls to them. query leaves a
 * null pointer for whatever the host does not offer, and each wrapper tests both the table and the
 * function it needs, so callers need no checks of their own.
 */
#include "clap/host_services.h"

namespace quillframe {
namespace {

// The cast is unchecked: Ext must be the table type that belongs to the id.
template <class Ext>
const Ext* extension(const clap_host_t* host, const char* id) {
  if (!host || !host->get_extension) return nullptr;
  return static_cast<const Ext*>(host->get_extension(host, id));
}

}  // namespace

HostServices HostServices::query(const clap_host_t* host) {
  HostServices services;
  services.host = host;
  services.params = extension<clap_host_params_t>(host, CLAP_EXT_PARAMS);
  services.gui = extension<clap_host_gui_t>(host, CLAP_EXT_GUI);
  services.timer = extension<clap_host_timer_support_t>(host, CLAP_EXT_TIMER_SUPPORT);
  services.thread_check = extension<clap_host_thread_check_t>(host, CLAP_EXT_THREAD_CHECK);
  services.posix_fd = extension<clap_abi::HostPosixFdSupport>(host, clap_abi::EXT_POSIX_FD_SUPPORT);
  services.state = extension<clap_host_state_t>(host, CLAP_EXT_STATE);
  services.preset_load = extension<clap_abi::HostPresetLoad>(host, clap_abi::EXT_PRESET_LOAD);
  // The compat id is tried only when the stable one gives nothing, and both are read through the
  // same table type.
  if (!services.preset_load) {
    services.preset_load = extension<clap_abi::HostPresetLoad>(host, clap_abi::EXT_PRESET_LOAD_COMPAT);
  }
  services.context_menu = extension<clap_abi::HostContextMenu>(host, clap_abi::EXT_CONTEXT_MENU);
  if (!services.context_menu) {
    services.context_menu = extension<clap_abi::HostContextMenu>(host, clap_abi::EXT_CONTEXT_MENU_COMPAT);
  }
  // A table lacking either function is dropped whole, so a non-null context_menu is enough to call
  // both.
  if (services.context_menu && (!services.context_menu->populate || !services.context_menu->perform)) {
    services.context_menu = nullptr;
  }
  return services;
}

bool HostServices::on_main_thread() const {
  // Answering false here would make Instance::main_side refuse every call from a host that has no
  // thread check.
  if (!thread_check || !thread_check->is_main_thread) return true;
  return thread_check->is_main_thread(host);
}

bool HostServices::on_audio_thread() const {
  if (!thread_check || !thread_check->is_audio_thread) return true;
  return thread_check->is_audio_thread(host);
}

void HostServices::rescan_values() const {
  if (params && params->rescan) params->rescan(host, CLAP_PARAM_RESCAN_VALUES);
}

void HostServices::request_flush() const {
  if (params && params->request_flush) params->request_flush(host);
}

void HostServices::mark_dirty() const {
  if (state && state->mark_dirty) state->mark_dirty(host);
}

bool HostServices::request_resize(std::uint32_t width, std::uint32_t height) const {
  // False covers both a missing function and a host that declined the size.
  return gui && gui->request_resize && gui->request_resize(host, width, height);
}

bool HostServices::watch_fd(int fd) const {
  // unregister_fd is required before anything is registered, since unwatch_fd could not withdraw
  // the descriptor without it.
  return posix_fd && posix_fd->register_fd && posix_fd->unregister_fd &&
         posix_fd->register_fd(host, fd, clap_abi::POSIX_FD_READ);
}

void HostServices::unwatch_fd(int fd) const {
  if (posix_fd && posix_fd->unregister_fd) posix_fd->unregister_fd(host, fd);
}

void HostServices::preset_loaded(clap_abi::LocationKind kind, const char* location, const char* load_key) const {
  if (preset_load && preset_load->loaded) preset_load->loaded(host, kind, location, load_key);
}

bool HostServices::preset_load_failed(clap_abi::LocationKind kind, const char* location, const char* load_key,
                                      int os_error, const std::string& message) const {
  // The result tells whether the host was notified, so a caller can report the failure another way
  // when it is false.
  if (!preset_load || !preset_load->on_error) return false;
  preset_load->on_error(host, kind, location, load_key, os_error, message.c_str());
  return true;
}

}  // namespace quillframe
