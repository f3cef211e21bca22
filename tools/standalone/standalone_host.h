#pragma once
// The host the plug-in sees in the standalone program: "clap.log", "clap.params" (flush),
// "clap.state" (mark_dirty), "clap.gui", "clap.timer-support", "clap.posix-fd-support" and
// "clap.thread-check", whose audio thread is the JACK process thread. Every request is only
// recorded here; the main loop serves it after the plug-in's call has returned.

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clap/clap_api.h"
#include "session_host.h"

namespace quenbury::standalone {

struct HostTimer {
  clap_id id;
  uint32_t period_ms;
};

struct WatchedFd {
  int fd;
  quillframe::clap_abi::PosixFdFlags flags;
};

struct SizeRequest {
  uint32_t width;
  uint32_t height;
};

class StandaloneHost final : public render::SessionHost {
 public:
  // The constructing thread is the main thread.
  explicit StandaloneHost(bool verbose);
  StandaloneHost(const StandaloneHost&) = delete;
  StandaloneHost& operator=(const StandaloneHost&) = delete;

  const clap_host_t* clap() const override { return &host_; }
  bool take_flush_request() override { return flush_requested_.exchange(false); }
  bool take_callback_request() override { return callback_requested_.exchange(false); }

  // The audio thread: the JACK process thread, told by JACK's thread-init callback (from that
  // thread), or the main thread itself while it stops a plug-in whose server went away.
  void set_audio_thread(pthread_t thread) noexcept;
  void clear_audio_thread() noexcept;

  // Whether the plug-in said its state changed (mark_dirty) since last asked. Parameter changes
  // the plug-in reports count too (note_parameter_change, from any thread).
  bool take_dirty() { return dirty_.exchange(false); }
  void note_parameter_change() noexcept { dirty_.store(true, std::memory_order_relaxed); }

  const std::vector<HostTimer>& timers() const { return timers_; }
  const std::vector<WatchedFd>& fds() const { return fds_; }
  // The last size the editor asked for, since last asked.
  std::optional<SizeRequest> take_size_request();
  bool take_hints_changed() { return std::exchange(hints_changed_, false); }
  // The editor told the host it closed its window itself.
  bool take_closed() { return std::exchange(closed_, false); }

 private:
  static StandaloneHost* of(const clap_host_t* host);
  static const void* CLAP_ABI get_extension(const clap_host_t* host, const char* id);
  friend struct HostCallbacks;

  clap_host_t host_;
  bool verbose_;
  pthread_t main_thread_;
  std::atomic<bool> has_audio_thread_ = false;
  std::atomic<pthread_t> audio_thread_{};
  std::atomic<bool> flush_requested_ = false;
  std::atomic<bool> callback_requested_ = false;
  std::atomic<bool> dirty_ = false;
  std::vector<HostTimer> timers_;
  std::vector<WatchedFd> fds_;
  clap_id next_timer_ = 1;
  std::optional<SizeRequest> size_request_;
  bool hints_changed_ = false;
  bool closed_ = false;
};

}  // namespace quenbury::standalone
