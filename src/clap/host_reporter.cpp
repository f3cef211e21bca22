/*
 * Carries messages about host calls to the host's log. Main-thread reports build a "call: text"
 * line and fall back to a diagnostic when connect found no log, while audio refusals use a fixed
 * table and are dropped without a log.
 */
#include "clap/host_reporter.h"

#include <string>

#include "base/diagnostic.h"

namespace quillframe {
namespace {

// Indexed by AudioRefusal, so the order must follow the enum; a missing entry would leave a null
// text at the end.
constexpr std::array<const char*, static_cast<std::size_t>(AudioRefusal::COUNT)> AUDIO_TEXTS = {
    "process refused: the instance is not active",
    "audio-thread call on a thread the host's thread-check does not call its audio thread; "
    "processed anyway (the host's export or freewheel thread?)",
    "audio-thread call refused: another audio-thread call is still running",
    "audio-thread call refused: a required pointer is null",
    "process refused: expected f32 audio",
    "process refused: invalid channel buffer",
    "process refused: mismatched buffer pair",
};

}  // namespace

HostReporter::HostReporter(const clap_host_t* host, std::string_view plugin_id)
    : host_(host), plugin_id_(plugin_id) {}

void HostReporter::connect() {
  // A repeated call keeps the log already found. log_ is set only when its function pointer is
  // there, so later code tests log_ alone.
  if (log_ || !host_ || !host_->get_extension) return;
  auto* log = static_cast<const clap_abi::HostLog*>(host_->get_extension(host_, clap_abi::EXT_LOG));
  if (log && log->log) log_ = log;
}

void HostReporter::refuse(std::string_view call, std::string_view text) const {
  report(clap_abi::LOG_ERROR, call, text);
}

void HostReporter::misuse(std::string_view call, std::string_view text) const {
  report(clap_abi::LOG_HOST_MISBEHAVING, call, text);
}

void HostReporter::report(clap_abi::LogSeverity severity, std::string_view call,
                          std::string_view text) const {
  std::string line(call);
  line.append(": ").append(text);
  if (log_) {
    log_->log(host_, severity, line.c_str());
  } else {
    write_diagnostic(plugin_id_, line);
  }
}

void HostReporter::refuse_audio(AudioRefusal which) noexcept {
  const auto slot = static_cast<std::size_t>(which);
  if (slot >= logged_.size() || !log_) return;
  // exchange returns the old value, so of two threads racing on one slot only one logs.
  if (logged_[slot].exchange(true, std::memory_order_relaxed)) return;
  log_->log(host_, clap_abi::LOG_HOST_MISBEHAVING, AUDIO_TEXTS[slot]);
}

}  // namespace quillframe
