#include "jack_fixture.h"

#include "process_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>


namespace quenbury::standalone::testing {
namespace {

using namespace std::chrono_literals;

void quiet(const char*) {}

jack_client_t* open_client(const std::string& server, const char* name) {
  jack_set_error_function(quiet);
  jack_set_info_function(quiet);
  jack_status_t status{};
  return jack_client_open(name, static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
                          server.c_str());
}

}  // namespace

std::optional<std::string> find_jackd() { return find_program("jackd"); }

std::unique_ptr<JackServer> JackServer::start(uint32_t rate, uint32_t period) {
  // JACK's machine-wide server table has eight slots, and a slot is freed only when a server of
  // the same name starts after its holder died. The test servers take their names from one small
  // pool (shared with the LV2 tests), so a slot a killed run left is taken back by the next run;
  // a name a live server holds is passed over. Servers starting at the same moment contend for
  // the table too (other programs on the machine start theirs): the pool is tried again, at
  // times that differ from process to process, for up to about twenty seconds.
  constexpr int POOL = 8;
  for (int attempt = 0; attempt < 6; ++attempt) {
    for (int slot = 1; slot <= POOL; ++slot) {
      if (auto server = start_once(rate, period, "quenbury-test-" + std::to_string(slot))) return server;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300 * (attempt + 1) + ::getpid() % 97 * 3));
  }
  return nullptr;
}

std::unique_ptr<JackServer> JackServer::start_once(uint32_t rate, uint32_t period, const std::string& name) {
  const auto jackd = find_jackd();
  if (!jackd) return nullptr;
  // A live server under the name would answer the probe below in place of ours.
  if (jack_client_t* holder = open_client(name, "probe")) {
    jack_client_close(holder);
    return nullptr;
  }
  std::unique_ptr<JackServer> server(new JackServer());
  server->name_ = name;
  const std::string rate_text = std::to_string(rate);
  const std::string period_text = std::to_string(period);
  // Not real-time: the tests run where real-time scheduling may be refused. Synchronous: each
  // cycle waits for every client, so a client the loaded machine runs late never leaves stale
  // buffers in the graph.
  std::vector<std::string> args = {*jackd, "--no-realtime", "--sync", "-n", server->name_, "-d", "dummy",
                                   "-r", rate_text, "-p", period_text, "-C", "2", "-P", "2"};
  server->pid_ = spawn_quietly(args);
  if (server->pid_ < 0) return nullptr;
  // Ready once a client gets in.
  for (int attempt = 0; attempt < 100; ++attempt) {
    int status = 0;
    if (::waitpid(server->pid_, &status, WNOHANG) == server->pid_) {
      server->pid_ = -1;
      return nullptr;
    }
    if (jack_client_t* probe = open_client(server->name_, "probe")) {
      jack_client_close(probe);
      return server;
    }
    std::this_thread::sleep_for(50ms);
  }
  return nullptr;
}

JackServer::~JackServer() {
  stop();
  // A client still attached when its server went away leaves its semaphore file behind; the
  // server's name is this run's alone, so whatever carries it is ours to remove.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
    if (entry.path().filename().string().find("_" + name_ + "_") != std::string::npos) {
      std::filesystem::remove(entry.path(), error);
    }
  }
}

void JackServer::stop() {
  if (pid_ <= 0) return;
  // A client killed while attached holds the server's exit up for about six seconds.
  stop_process(pid_, 15000ms);
  pid_ = -1;
}

std::unique_ptr<JackPlayer> JackPlayer::open(const std::string& server, size_t capacity) {
  std::unique_ptr<JackPlayer> player(new JackPlayer());
  player->client_ = open_client(server, "player");
  if (!player->client_) return nullptr;
  player->recording_.assign(capacity * 2, 0.0f);
  const char* names[2][2] = {{"out_1", "out_2"}, {"in_1", "in_2"}};
  for (int channel = 0; channel < 2; ++channel) {
    player->out_[channel] =
        jack_port_register(player->client_, names[0][channel], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    player->in_[channel] =
        jack_port_register(player->client_, names[1][channel], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  }
  jack_set_process_callback(player->client_, &JackPlayer::process, player.get());
  jack_set_xrun_callback(
      player->client_,
      [](void* arg) {
        static_cast<JackPlayer*>(arg)->xruns_.fetch_add(1);
        return 0;
      },
      player.get());
  if (jack_activate(player->client_) != 0) return nullptr;
  return player;
}

JackPlayer::~JackPlayer() {
  if (client_) jack_client_close(client_);
}

int JackPlayer::process(jack_nframes_t frames, void* arg) {
  auto* self = static_cast<JackPlayer*>(arg);
  const size_t at = self->recorded_.load();
  float* out[2];
  const float* in[2];
  for (int channel = 0; channel < 2; ++channel) {
    out[channel] = static_cast<float*>(jack_port_get_buffer(self->out_[channel], frames));
    in[channel] = static_cast<const float*>(jack_port_get_buffer(self->in_[channel], frames));
  }
  const size_t from = self->play_from_.load();
  for (jack_nframes_t i = 0; i < frames; ++i) {
    const size_t frame = at + i;
    for (int channel = 0; channel < 2; ++channel) {
      float value = 0;
      if (self->playing_.load(std::memory_order_relaxed) && frame >= from && (frame - from) * 2 < self->signal_->size()) {
        value = (*self->signal_)[(frame - from) * 2 + static_cast<size_t>(channel)];
      }
      out[channel][i] = value;
      if (frame * 2 + 1 < self->recording_.size()) self->recording_[frame * 2 + static_cast<size_t>(channel)] = in[channel][i];
    }
  }
  self->recorded_.store(std::min(at + frames, self->recording_.size() / 2));
  return 0;
}

bool JackPlayer::connect_through(const std::string& client) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    const std::string probe = client + ":out_2";
    if (jack_port_by_name(client_, probe.c_str())) break;
    std::this_thread::sleep_for(25ms);
  }
  bool connected = true;
  for (int channel = 0; channel < 2; ++channel) {
    const std::string number = std::to_string(channel + 1);
    connected = connected &&
                jack_connect(client_, jack_port_name(out_[channel]), (client + ":in_" + number).c_str()) == 0 &&
                jack_connect(client_, (client + ":out_" + number).c_str(), jack_port_name(in_[channel])) == 0;
  }
  return connected;
}

size_t JackPlayer::play(const Frames& signal, size_t after_frames) {
  const size_t period = jack_get_buffer_size(client_);
  await_recorded(after_frames, 10);
  // The next whole cycle after those frames.
  const size_t start = (recorded_.load() / period + 2) * period;
  signal_ = &signal;
  play_from_.store(start);
  playing_.store(true);
  return start;
}

bool JackPlayer::await_recorded(size_t frames, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (recorded_.load() < frames) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

Frames JackPlayer::recorded() const {
  return Frames(recording_.begin(), recording_.begin() + static_cast<std::ptrdiff_t>(recorded_.load() * 2));
}

bool JackPlayer::set_buffer_size(uint32_t frames) { return jack_set_buffer_size(client_, frames) == 0; }
uint32_t JackPlayer::buffer_size() const { return jack_get_buffer_size(client_); }

std::optional<size_t> find_exact(const Frames& whole, const Frames& part, size_t first, size_t last) {
  for (size_t start = first; start <= last; ++start) {
    if ((start * 2 + part.size()) > whole.size()) break;
    if (std::memcmp(whole.data() + start * 2, part.data(), part.size() * sizeof(float)) == 0) return start;
  }
  return std::nullopt;
}

}  // namespace quenbury::standalone::testing
