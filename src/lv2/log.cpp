/*
 * Writes messages to the host's log or to the diagnostic output, and carries refusals from the
 * audio thread to a thread that may log. The audio side sets an atomic flag per kind of refusal;
 * report_flagged later turns newly set flags into warnings.
 */
#include "lv2/log.h"

#include <string>

#include <lv2/urid/urid.h>

#include "base/diagnostic.h"
#include "lv2/features.h"

namespace quillframe::lv2 {
namespace {

// Indexed by the value of AudioRefusal, so the order must follow the enum.
constexpr std::array<std::string_view, static_cast<std::size_t>(AudioRefusal::COUNT)> AUDIO_TEXTS = {
    "an audio output port is not connected; its channel is left alone",
    "a control port is not connected; its parameter keeps its value",
    "a control port holds a value that is not a finite number; the parameter keeps its value",
    "a control port holds a value outside its range; the value is held to the range",
};

}  // namespace

Log::Log(std::string_view prefix, const LV2_Feature* const* features) : prefix_(prefix) {
  const auto* log = static_cast<const LV2_Log_Log*>(feature(features, LV2_LOG__log));
  const auto* map = static_cast<const LV2_URID_Map*>(feature(features, LV2_URID__map));
  // The host's log needs mapped message types, so without a usable map log_ stays null and write
  // falls back to diagnostics.
  if (log && log->printf && map && map->map) {
    log_ = log;
    error_ = map->map(map->handle, LV2_LOG__Error);
    warning_ = map->map(map->handle, LV2_LOG__Warning);
  }
}

void Log::error(std::string_view call, std::string_view text) const { write(error_, call, text); }

void Log::warning(std::string_view call, std::string_view text) const { write(warning_, call, text); }

void Log::write(LV2_URID type, std::string_view call, std::string_view text) const {
  std::string line(call);
  line.append(": ").append(text);
  if (log_) {
    // The prefix is a view that need not end in a null byte, hence the explicit length. The
    // message is passed as an argument, so a percent sign in it is printed as it is.
    log_->printf(log_->handle, type, "%.*s: %s\n", static_cast<int>(prefix_.size()), prefix_.data(), line.c_str());
  } else {
    write_diagnostic(prefix_, line);
  }
}

void Log::flag(AudioRefusal which) noexcept {
  const auto slot = static_cast<std::size_t>(which);
  if (slot < flagged_.size()) flagged_[slot].store(true, std::memory_order_relaxed);
}

void Log::report_flagged() {
  for (std::size_t slot = 0; slot < flagged_.size(); ++slot) {
    if (reported_[slot] || !flagged_[slot].load(std::memory_order_relaxed)) continue;
    // Flags are never cleared; this plain bool stops repeats, so calls to report_flagged must not
    // overlap.
    reported_[slot] = true;
    warning("run", AUDIO_TEXTS[slot]);
  }
}

}  // namespace quillframe::lv2
