/*
 * Fills in the host record that a CLAP plug-in calls back into. host_data points at the
 * RenderHost, which is how the captureless callbacks reach their object, so the object has to stay
 * at one address while a plug-in holds the record. Callback and flush requests only set atomic
 * flags, which the take functions read and clear in one step; restart and process requests are
 * ignored.
 */
#include "render_host.h"

#include <clap/ext/thread-check.h>

#include <cstdio>
#include <string>

namespace quenbury::render {
using namespace quillframe::clap_abi;

const char* log_severity_label(LogSeverity severity) {
  switch (severity) {
    case LOG_DEBUG: return "debug";
    case LOG_INFO: return "info";
    case LOG_WARNING: return "warning";
    case LOG_ERROR: return "error";
    case LOG_FATAL: return "fatal error";
    case LOG_HOST_MISBEHAVING: return "host misbehaving";
    case LOG_PLUGIN_MISBEHAVING: return "plug-in misbehaving";
    default: return "message";
  }
}

RenderHost::RenderHost(bool verbose) : verbose_(verbose), main_thread_(std::this_thread::get_id()) {
  host_.clap_version = CLAP_VERSION;
  host_.host_data = this;
  host_.name = "quenbury-render";
  host_.vendor = "Ostrel Labs";
  host_.url = "";
  host_.version = "0.3.1";
  host_.get_extension = &RenderHost::get_extension;
  host_.request_restart = [](const clap_host_t*) {};
  host_.request_process = [](const clap_host_t*) {};
  host_.request_callback = [](const clap_host_t* host) {
    if (host && host->host_data) of(host).callback_requested_ = true;
  };
}

// Dereferences without checking, so callers test host and host_data first.
RenderHost& RenderHost::of(const clap_host_t* host) {
  return *static_cast<RenderHost*>(host->host_data);
}

void RenderHost::log(const clap_host_t* host, LogSeverity severity, const char* message) {
  if (!host || !host->host_data) return;
  // Debug and info messages are dropped unless verbose; warnings and worse are printed regardless.
  if (severity <= LOG_INFO && !of(host).verbose_) return;
  // Built as one string so that the line goes out in a single call.
  const std::string line = std::string("quenbury-render: plug-in (") + log_severity_label(severity) +
                           "): " + (message ? message : "") + "\n";
  std::fputs(line.c_str(), stderr);
}

const void* RenderHost::get_extension(const clap_host_t* host, const char* id) {
  // The tables are static because the plug-in keeps using the returned pointers after this call.
  static constexpr HostLog LOG = {&RenderHost::log};
  static constexpr clap_host_params_t PARAMS = {
      [](const clap_host_t*, clap_param_rescan_flags) {},
      [](const clap_host_t*, clap_id, clap_param_clear_flags) {},
      [](const clap_host_t* host) {
        if (host && host->host_data) of(host).flush_requested_ = true;
      },
  };
  static constexpr clap_host_thread_check_t THREAD_CHECK = {
      [](const clap_host_t* host) {
        return host && host->host_data &&
               of(host).main_thread_ == std::this_thread::get_id();
      },
      [](const clap_host_t* host) {
        // Before set_audio_thread() the stored id is the empty one, which equals no running
        // thread, so this is false.
        return host && host->host_data &&
               of(host).audio_thread_.load() == std::this_thread::get_id();
      },
  };
  if (!host || !id) return nullptr;
  const std::string_view wanted(id);
  if (wanted == EXT_LOG) return &LOG;
  if (wanted == CLAP_EXT_PARAMS) return &PARAMS;
  if (wanted == CLAP_EXT_THREAD_CHECK) return &THREAD_CHECK;
  return nullptr;
}

}  // namespace quenbury::render
