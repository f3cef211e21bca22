#pragma once
// The JACK client "Quenbury": two audio inputs and two outputs fed through the plug-in on the
// JACK process thread, which is the plug-in's audio thread. It never starts a server. What JACK
// tells (a new buffer size or sample rate, the server going away, xruns) is only noted by its
// callbacks and served by the main thread, which alone activates and deactivates the plug-in.
//
// The process thread starts the plug-in's processing on its first cycle after an activation,
// fading the output in over that cycle; asked to stop, it fades the output out over one cycle
// and stops processing. Between the two it plays silence.

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/owned_fd.h"
#include "base/result.h"
#include "plugin_session.h"
#include "standalone_host.h"

namespace quenbury::standalone {

struct AudioConfig {
  double sample_rate = 0;
  uint32_t max_frames = 0;
  bool operator==(const AudioConfig&) const = default;
};

std::string describe(const AudioConfig& config);  // "48000 Hz, 256 frames"

class JackAudio {
 public:
  // A client named `name` (JACK may add a suffix when the name is taken) on the server `server`,
  // or on the default one. Failures are one line fit for the user.
  static quillframe::Result<std::unique_ptr<JackAudio>> open(const std::string& name,
                                                            const std::optional<std::string>& server,
                                                            StandaloneHost& host);
  ~JackAudio();  // stops and closes the client; the session stays as the main thread left it
  JackAudio(const JackAudio&) = delete;
  JackAudio& operator=(const JackAudio&) = delete;

  const std::string& name() const { return name_; }
  // The server's sample rate and buffer size as last told.
  AudioConfig server_config() const;
  // Readable when a callback noted something for the main thread; drain() empties it.
  int wake_fd() const { return wake_.get(); }
  void drain();

  // Activates the session at the server's configuration and the client; main thread.
  quillframe::Status start(render::PluginSession& session);
  // The configuration the session runs at, while it runs.
  std::optional<AudioConfig> running_config() const { return running_; }
  // Re-activates the session when the server's configuration changed since it was activated.
  // Call from the loop: it returns at once and finishes over the next cycles; true on the call
  // that re-activated.
  bool follow_server();
  // Stops processing (fading out) and deactivates the session; waits at most for a few cycles,
  // then takes over the audio thread's part, so it never hangs on a stalled server.
  void stop();
  // Connects the inputs to the first physical capture ports and the outputs to the first
  // physical playback ports; what could not be connected is said in the text.
  quillframe::Status connect_physical();

  // The server went away: its reason, once; the session is then stopped and inactive.
  std::optional<std::string> take_shutdown();
  uint64_t xruns() const { return xruns_.load(std::memory_order_relaxed); }
  // The plug-in refused to start processing or failed a block: once.
  bool take_failure() { return failed_.exchange(false); }

 private:
  JackAudio(jack_client_t* client, StandaloneHost& host, int wake_fd);
  enum class Phase : int { Silent, Start, Run, Stop, Stopped };
  static int process(jack_nframes_t frames, void* self) noexcept;
  void run_cycle(jack_nframes_t frames) noexcept;
  void wake() noexcept;
  // Waits up to a few cycles for the process thread to leave Stop; false if it never did.
  bool await_stopped();
  void take_over_stop();
  void begin_reconfigure();

  jack_client_t* client_;
  StandaloneHost& host_;
  quillframe::OwnedFd wake_;
  std::string name_;
  std::array<jack_port_t*, 2> inputs_{};
  std::array<jack_port_t*, 2> outputs_{};
  render::PluginSession* session_ = nullptr;
  std::optional<AudioConfig> running_;
  bool reconfiguring_ = false;
  bool client_active_ = false;

  std::atomic<Phase> phase_ = Phase::Silent;
  std::atomic<bool> in_cycle_ = false;
  std::atomic<uint32_t> buffer_size_ = 0;
  std::atomic<uint32_t> sample_rate_ = 0;
  std::atomic<uint64_t> xruns_ = 0;
  std::atomic<bool> failed_ = false;
  std::atomic<bool> gone_ = false;
  bool gone_reported_ = false;
  char gone_reason_[256] = {};
  std::atomic<uint32_t> active_max_frames_ = 0;  // what the session was activated with
};

}  // namespace quenbury::standalone
