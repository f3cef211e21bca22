/*
 * Runs a plug-in session as a JACK client with two inputs and two outputs. The main thread
 * activates and deactivates the session, while JACK's process thread starts, runs and stops its
 * processing; the atomic phase_ hands control between them. JACK's callbacks for a new buffer
 * size, sample rate or shutdown only store what happened and signal an event descriptor, and the
 * main thread then acts through follow_server and take_shutdown. A change of settings or an
 * orderly stop fades the sound out on the process thread before the session is deactivated.
 */
#include "jack_audio.h"

#include "in_quotes.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "clap/clap_api.h"

namespace quenbury::standalone {
namespace {

using render::in_quotes;

using quillframe::fail;
using quillframe::Result;
using quillframe::Status;

// Indexed by side, then channel; side 0 is registered as inputs and side 1 as outputs.
constexpr const char* PORT_NAMES[2][2] = {{"in_1", "in_2"}, {"out_1", "out_2"}};

// JACK's own diagnostics would add lines of their own to the one the program prints.
void quiet(const char*) {}


// Notes that the plug-in reported a parameter change, so that the state is saved again.
struct NotingOutputEvents {
  StandaloneHost* host;
  // The list's context is this object's own address, so it must not be copied or moved after
  // construction. Events other than the two kinds tested are accepted and ignored.
  clap_output_events_t list{this, [](const clap_output_events_t* list, const clap_event_header_t* event) {
                              if (event && event->space_id == CLAP_CORE_EVENT_SPACE_ID &&
                                  (event->type == CLAP_EVENT_PARAM_VALUE || event->type == CLAP_EVENT_PARAM_GESTURE_END)) {
                                static_cast<const NotingOutputEvents*>(list->ctx)->host->note_parameter_change();
                              }
                              return true;
                            }};
};

// Scales a block by a straight ramp: up from nearly silent, or down to nearly silent.
void fade(float* samples, uint32_t frames, bool in) noexcept {
  for (uint32_t i = 0; i < frames; ++i) {
    // For 4 frames the gains are 0.25, 0.5, 0.75 and 1 going in, and 1, 0.75, 0.5 and 0.25 going
    // out, so each ramp meets the neighbouring full-level block without a step.
    const float step = static_cast<float>(i + 1) / static_cast<float>(frames);
    samples[i] *= in ? step : 1.0f - step + 1.0f / static_cast<float>(frames);
  }
}

}  // namespace

std::string describe(const AudioConfig& config) {
  // The rate is rounded to whole hertz: 44100.0 and 512 give "44100 Hz, 512 frames".
  return std::to_string(std::lround(config.sample_rate)) + " Hz, " + std::to_string(config.max_frames) + " frames";
}

// The name is read back from JACK, which may have altered the requested one to make it unique.
JackAudio::JackAudio(jack_client_t* client, StandaloneHost& host, int wake_fd)
    : client_(client), host_(host), wake_(wake_fd), name_(jack_get_client_name(client)) {}

Result<std::unique_ptr<JackAudio>> JackAudio::open(const std::string& name, const std::optional<std::string>& server,
                                                   StandaloneHost& host) {
  // Set before the client is opened, since a failing open is where JACK would print its own
  // messages.
  jack_set_error_function(quiet);
  jack_set_info_function(quiet);
  // JACK's size counts the terminating null, so a size of 64 allows 63 bytes.
  const int limit = jack_client_name_size() - 1;
  if (name.empty() || static_cast<int>(name.size()) > limit) {
    return fail("JACK refuses the client name " + in_quotes(name) + ": it must have 1 to " + std::to_string(limit) +
                " bytes");
  }
  jack_status_t status{};
  // JackServerName tells jack_client_open to read the extra server argument, so the flag and the
  // argument have to be passed together.
  const auto options = static_cast<jack_options_t>(JackNoStartServer | (server ? JackServerName : 0));
  jack_client_t* client = server ? jack_client_open(name.c_str(), options, &status, server->c_str())
                                 : jack_client_open(name.c_str(), options, &status);
  if (!client) {
    // Used only to name the server in the message; JACK reads this variable itself when no server
    // is given.
    const char* default_name = std::getenv("JACK_DEFAULT_SERVER");
    const std::string which = server          ? "JACK server " + in_quotes(*server)
                              : default_name && *default_name ? "JACK server " + in_quotes(default_name)
                                                              : "JACK server";
    if (status & (JackServerFailed | JackServerError)) {
      return fail("no " + which + " is running (start one, e.g. with qjackctl or jackd, then quenbury again)");
    }
    if (status & (JackNameNotUnique | JackInvalidOption)) {
      return fail("the " + which + " refused the client name " + in_quotes(name));
    }
    return fail("the " + which + " refused the client " + in_quotes(name) + " (status 0x" +
                [&] {
                  char hex[16];
                  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(status));
                  return std::string(hex);
                }() +
                ")");
  }
  const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    jack_client_close(client);
    return fail(std::string("cannot make an event descriptor: ") + std::strerror(errno));
  }
  // From here the object owns the client, so a failing return below closes it through the
  // destructor.
  std::unique_ptr<JackAudio> audio(new JackAudio(client, host, wake));
  for (int side = 0; side < 2; ++side) {
    for (int channel = 0; channel < 2; ++channel) {
      jack_port_t* port = jack_port_register(client, PORT_NAMES[side][channel], JACK_DEFAULT_AUDIO_TYPE,
                                             side == 0 ? JackPortIsInput : JackPortIsOutput, 0);
      if (!port) return fail(std::string("JACK refused the port ") + PORT_NAMES[side][channel]);
      (side == 0 ? audio->inputs_ : audio->outputs_)[static_cast<size_t>(channel)] = port;
    }
  }
  // The callbacks keep this raw address. It stays valid when the unique_ptr is handed to the
  // caller, as only the pointer moves and not the object.
  JackAudio* self = audio.get();
  self->buffer_size_ = jack_get_buffer_size(client);
  self->sample_rate_ = jack_get_sample_rate(client);
  jack_set_process_callback(client, &JackAudio::process, self);
  jack_set_buffer_size_callback(
      client,
      [](jack_nframes_t frames, void* arg) {
        auto* audio = static_cast<JackAudio*>(arg);
        // The session is not touched here: activating belongs to the main thread, which is woken
        // to compare the new value with the running one.
        audio->buffer_size_ = frames;
        audio->wake();
        return 0;
      },
      self);
  jack_set_sample_rate_callback(
      client,
      [](jack_nframes_t rate, void* arg) {
        auto* audio = static_cast<JackAudio*>(arg);
        audio->sample_rate_ = rate;
        audio->wake();
        return 0;
      },
      self);
  jack_set_xrun_callback(
      client,
      [](void* arg) {
        static_cast<JackAudio*>(arg)->xruns_.fetch_add(1, std::memory_order_relaxed);
        return 0;
      },
      self);
  jack_on_info_shutdown(
      client,
      [](jack_status_t, const char* reason, void* arg) {
        auto* audio = static_cast<JackAudio*>(arg);
        // Only the first shutdown is recorded. The reason is written before gone_ is set, so a
        // thread that sees gone_ true can read the complete text.
        if (!audio->gone_.load()) {
          std::strncpy(audio->gone_reason_, reason ? reason : "", sizeof audio->gone_reason_ - 1);
          audio->gone_.store(true);
        }
        audio->wake();
      },
      self);
  return audio;
}

JackAudio::~JackAudio() {
  // Processing has to end while the client is still open, since stop waits for the process thread
  // to fade out.
  stop();
  jack_client_close(client_);
}

AudioConfig JackAudio::server_config() const {
  return {static_cast<double>(sample_rate_.load()), buffer_size_.load()};
}

void JackAudio::wake() noexcept {
  const uint64_t one = 1;
  // Only async-safe work is done here, as JACK's callbacks call it. A write fails when the counter
  // is full, and the descriptor is readable then anyway, so the result can be ignored.
  [[maybe_unused]] const ssize_t written = ::write(wake_.get(), &one, sizeof one);
}

void JackAudio::drain() {
  uint64_t count = 0;
  // One read resets the counter to zero, however many wakes had added up; with none pending the
  // non-blocking read returns at once.
  [[maybe_unused]] const ssize_t got = ::read(wake_.get(), &count, sizeof count);
}

Status JackAudio::start(render::PluginSession& session) {
  session_ = &session;
  const AudioConfig config = server_config();
  // The session must be active before JACK starts calling, because the first cycle may come before
  // jack_activate returns. The phase is set to Start beforehand for the same reason, and a failure
  // undoes both.
  if (auto active = session.activate(config.sample_rate, config.max_frames); !active) return active;
  running_ = config;
  active_max_frames_ = config.max_frames;
  phase_.store(Phase::Start);
  if (jack_activate(client_) != 0) {
    phase_.store(Phase::Silent);
    session.deactivate();
    running_.reset();
    return fail("the JACK server would not run the client " + in_quotes(name_));
  }
  client_active_ = true;
  return {};
}

int JackAudio::process(jack_nframes_t frames, void* self) noexcept {
  auto* audio = static_cast<JackAudio*>(self);
  // Marks the cycle as under way, so that take_shutdown can wait for it before it touches the
  // session.
  audio->in_cycle_.store(true);
  audio->run_cycle(frames);
  audio->in_cycle_.store(false);
  return 0;
}

void JackAudio::run_cycle(jack_nframes_t frames) noexcept {
  std::array<float*, 2> in{};
  std::array<float*, 2> out{};
  for (size_t channel = 0; channel < 2; ++channel) {
    in[channel] = static_cast<float*>(jack_port_get_buffer(inputs_[channel], frames));
    out[channel] = static_cast<float*>(jack_port_get_buffer(outputs_[channel], frames));
  }
  // Only this thread leaves Start and Stop; the main thread moves Start or Run to Stop.
  Phase phase = phase_.load();
  bool fading_in = false;
  if (phase == Phase::Start) {
    host_.set_audio_thread(pthread_self());
    if (session_->begin_processing()) {
      fading_in = true;
      // The exchange fails if the main thread asked for Stop in the meantime. The reload then sees
      // Stop, and this same cycle is faded in, faded out and ended.
      phase_.compare_exchange_strong(phase, Phase::Run);
      phase = phase_.load();
    } else {
      failed_.store(true);
      phase_.compare_exchange_strong(phase, Phase::Stopped);
      phase = phase_.load();
    }
  }
  // Stop can arrive before processing ever began, so the phase alone does not show that there is
  // something to play.
  const bool playing = (phase == Phase::Run || phase == Phase::Stop) && session_->processing();
  if (playing) {
    NotingOutputEvents reports{&host_};
    // A cycle longer than the session was activated for (the server grew its buffers before the
    // main thread re-activated) is processed in pieces.
    const uint32_t most = std::max<uint32_t>(active_max_frames_.load(std::memory_order_relaxed), 1);
    for (uint32_t done = 0; done < frames;) {
      const uint32_t piece = std::min<uint32_t>(most, frames - done);
      std::array<float*, 2> in_piece{in[0] + done, in[1] + done};
      std::array<float*, 2> out_piece{out[0] + done, out[1] + done};
      if (session_->process_block(in_piece, out_piece, piece, &reports.list) == CLAP_PROCESS_ERROR) {
        // The failed piece is silenced, as its output cannot be relied on, and the remaining
        // pieces are still processed.
        failed_.store(true);
        for (float* channel : out_piece) std::memset(channel, 0, piece * sizeof(float));
      }
      done += piece;
    }
    if (fading_in) {
      for (float* channel : out) fade(channel, frames, true);
    }
  } else {
    for (float* channel : out) std::memset(channel, 0, frames * sizeof(float));
  }
  if (phase == Phase::Stop) {
    if (playing) {
      // The whole last cycle is the fade-out, and processing stops after it on this thread.
      // Stopped is stored last, because the main thread may deactivate the session as soon as it
      // sees it.
      for (float* channel : out) fade(channel, frames, false);
      session_->stop_processing();
    }
    phase_.store(Phase::Stopped);
  }
}

std::optional<std::string> JackAudio::take_shutdown() {
  // Returns the message once; later calls return nothing.
  if (gone_reported_ || !gone_.load()) return std::nullopt;
  // Waits about 200 ms at most for a cycle still running, so that the session is not stopped under
  // it.
  gone_reported_ = true;
  // The process thread is gone with the server, or ends its last cycle now.
  for (int i = 0; i < 200 && in_cycle_.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  take_over_stop();
  client_active_ = false;
  std::string reason(gone_reason_);
  return reason.empty() ? "the JACK server went away" : "the JACK server went away: " + reason;
}

void JackAudio::take_over_stop() {
  // Ends the session from the main thread, so the process thread must no longer be using it. If
  // the process thread has already stopped the processing, only the deactivation remains.
  if (!session_) return;
  if (session_->processing()) {
    // No process thread will come back: the main thread plays its part to stop the plug-in.
    host_.set_audio_thread(pthread_self());
    session_->stop_processing();
    host_.clear_audio_thread();
  }
  phase_.store(Phase::Silent);
  session_->deactivate();
  running_.reset();
  reconfiguring_ = false;
}

// Waits for the process thread to confirm the stop. False means that the time ran out, about four
// of the longest cycles, or that the server went away.
bool JackAudio::await_stopped() {
  // A few cycles at the longest period JACK runs (8192 frames at 22050 Hz is about 0.37 s).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < deadline) {
    const Phase phase = phase_.load();
    if (phase == Phase::Stopped || phase == Phase::Silent) return true;
    if (gone_.load()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

void JackAudio::begin_reconfigure() {
  // The session may be running or not yet started, so Run is tried first and then Start. Stopped
  // and Silent are left alone, as there is nothing to fade out.
  Phase phase = Phase::Run;
  if (!phase_.compare_exchange_strong(phase, Phase::Stop)) {
    phase = Phase::Start;
    phase_.compare_exchange_strong(phase, Phase::Stop);
  }
  reconfiguring_ = true;
}

// Moves the session to the server's current settings over several calls. If 48000 Hz and 256
// frames become 512 frames, the first call asks for the fade-out, calls return false until the
// phase is Stopped, and the next one re-activates with 512 and returns true.
bool JackAudio::follow_server() {
  if (!session_ || gone_.load() || !client_active_) return false;
  const AudioConfig wanted = server_config();
  if (!reconfiguring_) {
    // An empty running_ means that the last activation failed, and it is not tried again here.
    if (!running_ || *running_ == wanted) return false;
    begin_reconfigure();
  }
  const Phase phase = phase_.load();
  if (phase != Phase::Stopped && phase != Phase::Silent) return false;  // the process thread fades out first
  session_->deactivate();
  running_.reset();
  reconfiguring_ = false;
  if (auto active = session_->activate(wanted.sample_rate, wanted.max_frames); !active) {
    failed_.store(true);
    phase_.store(Phase::Silent);
    return false;
  }
  running_ = wanted;
  active_max_frames_ = wanted.max_frames;
  // Stored after the new limits, since the process thread may begin processing as soon as it sees
  // Start.
  phase_.store(Phase::Start);
  return true;
}

void JackAudio::stop() {
  if (!session_) return;
  if (client_active_) {
    begin_reconfigure();
    if (!await_stopped()) {
      // The server stalled or went away mid-cycle: JACK is told to stop calling first.
      jack_deactivate(client_);
      client_active_ = false;
    }
  }
  if (client_active_) {
    // JACK stops calling before the session is taken over, so no cycle can run during the
    // deactivation.
    jack_deactivate(client_);
    client_active_ = false;
  }
  take_over_stop();
}

// Both sides are tried even if the first one fails, and the problems are joined with "; " into one
// message. JACK connects ports of active clients only, so start has to come first.
Status JackAudio::connect_physical() {
  std::string missing;
  const auto connect_side = [&](unsigned long flags, bool ours_are_inputs) {
    // Directions are seen from the server: a physical capture port is an output, which feeds this
    // client's inputs.
    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | flags);
    if (!ports || !ports[0]) {
      missing += missing.empty() ? "" : "; ";
      missing += ours_are_inputs ? "the server has no physical capture port" : "the server has no physical playback port";
      if (ports) jack_free(ports);
      return;
    }
    for (size_t channel = 0; channel < 2; ++channel) {
      // A single physical port feeds, or is fed by, both channels.
      const char* physical = channel == 1 && ports[1] ? ports[1] : ports[0];
      jack_port_t* ours = ours_are_inputs ? inputs_[channel] : outputs_[channel];
      const int result = ours_are_inputs ? jack_connect(client_, physical, jack_port_name(ours))
                                         : jack_connect(client_, jack_port_name(ours), physical);
      // EEXIST means that the two ports are connected already, which is the state wanted.
      if (result != 0 && result != EEXIST) {
        missing += missing.empty() ? "" : "; ";
        missing += std::string("could not connect ") + jack_port_name(ours) + " and " + physical;
      }
    }
    jack_free(ports);
  };
  connect_side(JackPortIsOutput, true);
  connect_side(JackPortIsInput, false);
  if (!missing.empty()) return fail(missing);
  return {};
}

}  // namespace quenbury::standalone
