#pragma once
// Reports what a host did wrong: through the host's "clap.log" when it offers one, otherwise as
// a diagnostic line on standard error. Audio-thread refusals are fixed texts, each logged at
// most once per instance, without allocating and never on standard error.

#include <array>
#include <atomic>
#include <cstddef>
#include <string_view>

#include "clap/clap_api.h"

namespace quillframe {

enum class AudioRefusal : std::size_t {
  NotActive,
  WrongThread,  // not a refusal: the call is processed, the host's thread-check is reported
  Overlapping,
  NullArgument,
  ExpectedF32,
  InvalidChannelBuffer,
  MismatchedBufferPair,
  COUNT,
};

class HostReporter {
 public:
  HostReporter(const clap_host_t* host, std::string_view plugin_id);

  // Looks up the host's log; called once the host may be asked for extensions (plug-in init).
  void connect();

  // Main thread: a call that failed, and a call the host should not have made.
  void refuse(std::string_view call, std::string_view text) const;
  void misuse(std::string_view call, std::string_view text) const;
  // Audio thread: fixed text, at most once per kind.
  void refuse_audio(AudioRefusal which) noexcept;

 private:
  const clap_host_t* host_;
  void report(clap_abi::LogSeverity severity, std::string_view call, std::string_view text) const;

  std::string_view plugin_id_;
  const clap_abi::HostLog* log_ = nullptr;
  std::array<std::atomic<bool>, static_cast<std::size_t>(AudioRefusal::COUNT)> logged_{};
};

}  // namespace quillframe
