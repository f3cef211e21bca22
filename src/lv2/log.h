#pragma once
// Reports what a host did wrong through the host's log:log when it offers one, otherwise as a
// diagnostic line on standard error. Audio-thread refusals are only flagged there (the host's log
// may not be called in real time) and reported, each once per instance, at the next call
// outside the audio thread.

#include <array>
#include <atomic>
#include <cstddef>
#include <string_view>

#include <lv2/core/lv2.h>
#include <lv2/log/log.h>

namespace quillframe::lv2 {

enum class AudioRefusal : std::size_t {
  AudioNotConnected,
  ControlNotConnected,
  ControlNotFinite,
  ControlOutOfRange,
  COUNT,
};

class Log {
 public:
  Log(std::string_view prefix, const LV2_Feature* const* features);

  void error(std::string_view call, std::string_view text) const;
  void warning(std::string_view call, std::string_view text) const;

  // Audio thread: flags a refusal without allocating, locking or logging.
  void flag(AudioRefusal which) noexcept;
  // Any other thread: reports the refusals flagged since and not reported before.
  void report_flagged();

 private:
  void write(LV2_URID type, std::string_view call, std::string_view text) const;

  std::string_view prefix_;
  const LV2_Log_Log* log_ = nullptr;
  LV2_URID error_ = 0;
  LV2_URID warning_ = 0;
  std::array<std::atomic<bool>, static_cast<std::size_t>(AudioRefusal::COUNT)> flagged_{};
  std::array<bool, static_cast<std::size_t>(AudioRefusal::COUNT)> reported_{};
};

}  // namespace quillframe::lv2
