#pragma once
// The CLAP ABI as this adapter speaks it. Debian's headers are CLAP 1.1.1, ABI-compatible with
// 1.2.2; what they lack (the enum flag, "clap.log", "clap.posix-fd-support" and the newer
// factory path) is declared here from the published ABI.
//
// src/ is searched before the SDK, so no file in src/clap/ may share a name with an SDK header
// (entry.h, events.h, host.h, plugin.h, process.h, stream.h, version.h, ...).

#include <clap/entry.h>
#include <clap/events.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>
#include <clap/plugin.h>
#include <clap/process.h>
#include <clap/stream.h>

#if __has_include(<clap/factory/plugin-factory.h>)
#include <clap/factory/plugin-factory.h>
#else
#include <clap/plugin-factory.h>
#endif

#include <cstdint>

namespace quillframe::clap_abi {

// The version this plug-in states in its entry and descriptor.
inline constexpr clap_version_t VERSION = {1, 2, 2};

inline constexpr uint32_t PARAM_IS_ENUM = 1u << 16;

inline constexpr char EXT_LOG[] = "clap.log";
inline constexpr char EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

using PosixFdFlags = uint32_t;
inline constexpr PosixFdFlags POSIX_FD_READ = 1u << 0;
inline constexpr PosixFdFlags POSIX_FD_WRITE = 1u << 1;
inline constexpr PosixFdFlags POSIX_FD_ERROR = 1u << 2;

using LogSeverity = int32_t;
enum : LogSeverity {
  LOG_DEBUG = 0,
  LOG_INFO = 1,
  LOG_WARNING = 2,
  LOG_ERROR = 3,
  LOG_FATAL = 4,
  LOG_HOST_MISBEHAVING = 5,
  LOG_PLUGIN_MISBEHAVING = 6,
};

extern "C" {
struct HostLog {
  void(CLAP_ABI* log)(const clap_host_t* host, LogSeverity severity, const char* message);
};

struct HostPosixFdSupport {
  bool(CLAP_ABI* register_fd)(const clap_host_t* host, int fd, PosixFdFlags flags);
  bool(CLAP_ABI* modify_fd)(const clap_host_t* host, int fd, PosixFdFlags flags);
  bool(CLAP_ABI* unregister_fd)(const clap_host_t* host, int fd);
};
struct PluginPosixFdSupport {
  void(CLAP_ABI* on_fd)(const clap_plugin_t* plugin, int fd, PosixFdFlags flags);
};
}

}  // namespace quillframe::clap_abi
