#pragma once
// For the standalone program's tests: a JACK server of the test's own on the dummy driver, under
// a name no running server holds, started and stopped by its pid; and a JACK client that plays a
// signal into the program's inputs and records its outputs.

#include <jack/jack.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenbury::standalone::testing {

// The jackd program, when one is installed.
std::optional<std::string> find_jackd();

class JackServer {
 public:
  // Starts jackd -d dummy at the rate and period; nothing when it did not answer within seconds.
  static std::unique_ptr<JackServer> start(uint32_t rate, uint32_t period);
  ~JackServer();  // stops the server by its pid
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  const std::string& name() const { return name_; }
  pid_t pid() const { return pid_; }
  // Ends the server as its user would (SIGTERM). Never SIGKILL while it runs: a killed JACK
  // server leaves its slot in JACK's shared registry, which holds few, taken for good.
  void stop();

 private:
  JackServer() = default;
  static std::unique_ptr<JackServer> start_once(uint32_t rate, uint32_t period, const std::string& name);
  std::string name_;
  pid_t pid_ = -1;
};

// Stereo, interleaved.
using Frames = std::vector<float>;

class JackPlayer {
 public:
  // A client on the server with ports out_1/out_2 (played) and in_1/in_2 (recorded), recording
  // at most `capacity` frames. Nothing when the server refused it.
  static std::unique_ptr<JackPlayer> open(const std::string& server, size_t capacity);
  ~JackPlayer();
  JackPlayer(const JackPlayer&) = delete;
  JackPlayer& operator=(const JackPlayer&) = delete;

  jack_client_t* client() const { return client_; }
  // Waits up to seconds for the ports "<client>:in_1" ... to exist, then connects ours to them.
  bool connect_through(const std::string& client);
  // Plays the signal from the start of the next cycle after `after_frames` recorded frames;
  // returns the recorded frame index at which it starts.
  size_t play(const Frames& signal, size_t after_frames);
  // Waits (bounded) until `frames` frames were recorded.
  bool await_recorded(size_t frames, double seconds);
  // Copies of what was recorded so far, interleaved.
  Frames recorded() const;
  // The cycles the server ran late since the player opened: a late cycle may drop audio.
  uint64_t xruns() const { return xruns_.load(); }
  bool set_buffer_size(uint32_t frames);
  uint32_t buffer_size() const;

 private:
  JackPlayer() = default;
  static int process(jack_nframes_t frames, void* self);

  jack_client_t* client_ = nullptr;
  jack_port_t* out_[2] = {};
  jack_port_t* in_[2] = {};
  Frames recording_;
  std::atomic<size_t> recorded_ = 0;
  const Frames* signal_ = nullptr;
  std::atomic<size_t> play_from_ = SIZE_MAX;  // the recorded frame where playing starts
  std::atomic<bool> playing_ = false;
  std::atomic<uint64_t> xruns_ = 0;
};

// Where `part` appears inside `whole` bit for bit, searching the starts from `first` to `last`.
std::optional<size_t> find_exact(const Frames& whole, const Frames& part, size_t first, size_t last);

}  // namespace quenbury::standalone::testing
