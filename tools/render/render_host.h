#pragma once
// The host a plug-in instance sees: its identity and the "clap.log", "clap.params" and
// "clap.thread-check" extensions. Requests the plug-in makes are remembered for the session.

#include <atomic>
#include <thread>

#include "clap/clap_api.h"
#include "session_host.h"

namespace quenbury::render {

// "warning", "plug-in misbehaving", ...: how a log line names its severity.
const char* log_severity_label(quillframe::clap_abi::LogSeverity severity);

class RenderHost final : public SessionHost {
 public:
  // The constructing thread is the main thread.
  explicit RenderHost(bool verbose);
  RenderHost(const RenderHost&) = delete;
  RenderHost& operator=(const RenderHost&) = delete;

  const clap_host_t* clap() const override { return &host_; }

  // The thread that calls the audio-thread functions from now on.
  void set_audio_thread(std::thread::id thread) { audio_thread_ = thread; }

  // Whether the plug-in asked for a parameter flush or a main-thread callback since last asked.
  bool take_flush_request() override { return flush_requested_.exchange(false); }
  bool take_callback_request() override { return callback_requested_.exchange(false); }

 private:
  static RenderHost& of(const clap_host_t* host);
  static const void* get_extension(const clap_host_t* host, const char* id);
  static void log(const clap_host_t* host, quillframe::clap_abi::LogSeverity severity,
                  const char* message);

  clap_host_t host_;
  bool verbose_;
  std::thread::id main_thread_;
  std::atomic<std::thread::id> audio_thread_;
  std::atomic<bool> flush_requested_ = false;
  std::atomic<bool> callback_requested_ = false;
};

}  // namespace quenbury::render
