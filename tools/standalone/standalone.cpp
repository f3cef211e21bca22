/*
 * Runs the program on its main thread: loads the plug-in, restores its state, lays the preset over
 * it, opens the JACK client and the editor, starts the audio and then polls until told to quit. A
 * turn of the loop sleeps on the signals, the audio's wake descriptor, the window and the
 * plug-in's own descriptors, then serves each of them, the timers and the saving of the state.
 * Trouble with the saved state, the editor or the port connections is only reported; other
 * failures before the loop end the run with EXIT_FAILED.
 */
#include "standalone.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/icons.h"
#include "editor_frame.h"
#include "jack_audio.h"
#include "plugin_library.h"
#include "plugin_session.h"
#include "preset_values.h"
#include "standalone_host.h"
#include "state_store.h"

namespace quenbury::standalone {
namespace {

using quillframe::clap_abi::PluginPosixFdSupport;
using quillframe::clap_abi::POSIX_FD_ERROR;
using quillframe::clap_abi::POSIX_FD_READ;
using quillframe::clap_abi::POSIX_FD_WRITE;

// Distinct from the 2 that main() returns for a command line it cannot parse.
constexpr int EXIT_FAILED = 1;
constexpr double HOUSEKEEPING_MS = 50;  // the longest the loop sleeps

void say(const std::string& text) { std::fprintf(stderr, "quenbury: %s\n", text.c_str()); }

double now_ms() {
  using namespace std::chrono;
  // Set by the first call, so times count up from about zero; the steady clock keeps timers and
  // saves unaffected when the system's time is changed.
  static const steady_clock::time_point origin = steady_clock::now();
  return duration<double, std::milli>(steady_clock::now() - origin).count();
}

// SIGINT, SIGTERM and SIGHUP arrive as readable data, for the loop; blocked before any thread
// starts, so that JACK's threads never take them.
int signal_descriptor() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  // signalfd delivers only signals that are blocked; otherwise their default action would end the
  // process before the state is saved. Threads inherit the mask of the thread that creates them,
  // which is why this has to come before the JACK client is opened.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

// The order of the members matters: they are destroyed from last to first, so on an early return
// the editor and the audio go before the session they use, the session before its library, and the
// host after all of them. It must be built on the thread that runs the loop, because the host
// takes the constructing thread for the main one. `options` is held by reference and must outlive
// it.
class Run {
 public:
  Run(const Options& options, int signals) : options_(options), signals_(signals), host_(options.verbose) {}
  int go();

 private:
  bool load_plugin();
  void load_state();
  bool apply_preset();
  void open_editor();
  void loop();
  void say_running(const char* what);
  void serve_timers();
  void serve_fds(const std::vector<pollfd>& polled, size_t first);
  void save_state(bool quitting);

  const Options& options_;
  quillframe::OwnedFd signals_;
  StandaloneHost host_;
  std::unique_ptr<render::PluginLibrary> library_;
  std::unique_ptr<render::PluginSession> session_;
  std::optional<StateStore> store_;
  SaveSchedule schedule_;
  std::unique_ptr<JackAudio> audio_;
  std::unique_ptr<EditorFrame> editor_;
  const clap_plugin_timer_support_t* timer_ext_ = nullptr;
  const PluginPosixFdSupport* fd_ext_ = nullptr;
  // When each timer is next due, on the now_ms() clock; rebuilt by every serve_timers() that has a
  // callback to call.
  std::map<clap_id, double> timer_due_;
  bool quit_ = false;
  bool failure_said_ = false;
};

bool Run::load_plugin() {
  auto library = render::PluginLibrary::open(options_.plugin_path.value_or(render::default_plugin_path()));
  if (!library) {
    say(library.error());
    return false;
  }
  library_ = std::move(*library);
  auto session = render::PluginSession::create(*library_, host_);
  if (!session) {
    say(session.error());
    return false;
  }
  session_ = std::move(*session);
  const clap_plugin_t* plugin = session_->plugin();
  // Either extension may be absent and its pointer null; serve_timers() and serve_fds() test for
  // that before each round.
  timer_ext_ = static_cast<const clap_plugin_timer_support_t*>(plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
  fd_ext_ = static_cast<const PluginPosixFdSupport*>(
      plugin->get_extension(plugin, quillframe::clap_abi::EXT_POSIX_FD_SUPPORT));
  return true;
}

void Run::load_state() {
  const auto path = state_file_path(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  if (!path) {
    say("neither XDG_STATE_HOME nor HOME is set: the settings will not be kept");
    return;
  }
  store_.emplace(*path);
  auto saved = store_->load();
  if (!saved) {
    say(saved.error());
    return;
  }
  // The load succeeded but there is no saved state, which is no error and needs no message.
  if (!*saved) return;
  if (auto loaded = session_->load_state(**saved); !loaded) {
    say(store_->set_aside("the saved state \"" + *path + "\" was refused (" + loaded.error() + ")"));
  }
}

// Runs after load_state(), so the preset's values land on top of the restored settings. True also
// when no preset was asked for; false ends the run.
bool Run::apply_preset() {
  if (!options_.preset) return true;
  auto text = render::preset_text(*options_.preset);
  if (!text) {
    say(text.error());
    return false;
  }
  auto params = session_->params();
  if (!params) {
    say(params.error());
    return false;
  }
  const auto& descriptor = library_->descriptor();
  const quillframe::AppVersion app{descriptor.name ? descriptor.name : "", descriptor.version ? descriptor.version : ""};
  auto values = render::preset_values(*text, *params, app);
  if (!values) {
    say("\"" + *options_.preset + "\": " + values.error());
    return false;
  }
  if (auto set = session_->set_values(*values); !set) {
    say(set.error());
    return false;
  }
  // Marks the settings as changed, so that the preset is scheduled for saving like an edit.
  schedule_.changed(now_ms());
  return true;
}

void Run::open_editor() {
  if (!options_.editor) return;
  std::vector<std::span<const uint8_t>> pngs(quenbury::ICONS.begin(), quenbury::ICONS.end());
  const std::vector<IconImage> icons = decode_icons(pngs);
  // With the client open, this is the name JACK granted, which may carry a suffix the user did not
  // ask for.
  auto editor = EditorFrame::open(session_->plugin(), audio_ ? audio_->name() : options_.client_name, icons);
  if (!editor) {
    say(editor.error() + "; playing on without a window");
    return;
  }
  editor_ = std::move(*editor);
}

void Run::say_running(const char* what) {
  // Needs a session that is running, since the configuration is dereferenced unchecked; the loop
  // and go() call it only after a successful start or re-activation.
  std::printf("quenbury: JACK client \"%s\" %s at %s\n", audio_->name().c_str(), what,
              describe(*audio_->running_config()).c_str());
  // Standard output is buffered in full when it is not a terminal; without the flush a script
  // reading it would wait for the line.
  std::fflush(stdout);
}

void Run::serve_timers() {
  if (!timer_ext_ || !timer_ext_->on_timer) return;
  const double now = now_ms();
  // The registrations may change inside on_timer: each round works on a copy.
  const std::vector<HostTimer> timers = host_.timers();
  std::map<clap_id, double> due;
  for (const HostTimer& timer : timers) {
    const auto known = timer_due_.find(timer.id);
    // A timer seen for the first time is due one period from now. Later rounds count from the due
    // time, not the call: with a period of 30, due at 100 and served at 105, it is next due at
    // 130; served at 200, at 201.
    double at = known == timer_due_.end() ? now + timer.period_ms : known->second;
    if (at <= now) {
      timer_ext_->on_timer(session_->plugin(), timer.id);
      // A late loop does not make a burst of catching-up calls.
      at = std::max(at + timer.period_ms, now + 1);
    }
    due[timer.id] = at;
  }
  // Replacing the whole map drops the entries of timers that were unregistered, which would
  // otherwise stay overdue and keep the loop from sleeping.
  timer_due_ = std::move(due);
}

void Run::serve_fds(const std::vector<pollfd>& polled, size_t first) {
  if (!fd_ext_ || !fd_ext_->on_fd) return;
  for (size_t i = first; i < polled.size(); ++i) {
    const short events = polled[i].revents;
    // An earlier call of this round may have given the descriptor up.
    const auto& watched = host_.fds();
    const bool still_watched = std::any_of(watched.begin(), watched.end(),
                                           [&](const WatchedFd& w) { return w.fd == polled[i].fd; });
    if (!events || !still_watched) continue;
    uint32_t flags = 0;
    // A hang-up counts as readable, so that the plug-in reads and finds the end of the stream.
    if (events & (POLLIN | POLLHUP)) flags |= POSIX_FD_READ;
    if (events & POLLOUT) flags |= POSIX_FD_WRITE;
    if (events & (POLLERR | POLLNVAL)) flags |= POSIX_FD_ERROR;
    fd_ext_->on_fd(session_->plugin(), polled[i].fd, flags);
  }
}

void Run::save_state(bool quitting) {
  if (!store_) return;
  auto blob = session_->save_state();
  if (!blob) {
    say(blob.error() + (quitting ? "; the state file keeps the last settings saved" : ""));
    return;
  }
  if (auto saved = store_->save(*blob); !saved) {
    say(saved.error());
    return;
  }
  // Reached only after a successful write, so a failed save is never recorded as saved.
  schedule_.saved();
}

void Run::loop() {
  while (!quit_) {
    std::vector<pollfd> polled;
    polled.push_back({signals_.get(), POLLIN, 0});
    polled.push_back({audio_->wake_fd(), POLLIN, 0});
    // poll() skips a negative descriptor, so the entry stays in place without a window and the
    // plug-in's descriptors begin at index 3 either way.
    polled.push_back({editor_ ? editor_->window().fd() : -1, POLLIN, 0});
    const size_t first_plugin_fd = polled.size();
    for (const WatchedFd& watched : host_.fds()) {
      short events = 0;
      if (watched.flags & POSIX_FD_READ) events |= POLLIN;
      if (watched.flags & POSIX_FD_WRITE) events |= POLLOUT;
      polled.push_back({watched.fd, events, 0});
    }
    double wait = HOUSEKEEPING_MS;
    const double now = now_ms();
    for (const auto& [id, at] : timer_due_) wait = std::min(wait, at - now);
    if (const auto save_wait = schedule_.wait(now)) wait = std::min(wait, *save_wait);
    // Rounded up, because 0.4 ms cut to 0 would spin until the timer is due: 12.3 ms left sleeps
    // 13. An overdue timer gives a negative wait, which becomes 0.
    const int timeout = static_cast<int>(std::max(0.0, std::ceil(wait)));
    if (::poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR) {
      say(std::string("the main loop failed: ") + std::strerror(errno));
      return;
    }
    if (polled[0].revents) {
      signalfd_siginfo info{};
      while (::read(signals_.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) quit_ = true;
    }
    // Emptied before the notes are looked at, so that one arriving in between makes the descriptor
    // readable again and wakes the next turn.
    if (polled[1].revents) audio_->drain();
    if (auto gone = audio_->take_shutdown()) {
      say(*gone + "; the settings are kept, restart quenbury to play again");
      if (editor_) editor_->window().show_banner("No sound: " + *gone + ". The settings are kept; restart quenbury to play again.");
    }
    if (audio_->follow_server()) say_running("re-activated");
    // take_failure() stands first so that the note is cleared each turn, while the message appears
    // once per run.
    if (audio_->take_failure() && !failure_said_) {
      failure_said_ = true;
      say("the plug-in failed to process audio; it plays silence");
    }
    serve_fds(polled, first_plugin_fd);
    serve_timers();
    if (editor_ && editor_->serve(host_)) quit_ = true;
    // Comes after the descriptors, timers and editor, so that what the plug-in requested during
    // those calls is served in this same turn; the dirty flag is read after it for the same
    // reason.
    session_->serve_requests();
    if (host_.take_dirty()) schedule_.changed(now_ms());
    if (schedule_.due(now_ms())) save_state(false);
  }
}

int Run::go() {
  if (!load_plugin()) return EXIT_FAILED;
  load_state();
  if (!apply_preset()) return EXIT_FAILED;
  auto audio = JackAudio::open(options_.client_name, options_.server, host_);
  if (!audio) {
    say(audio.error());
    return EXIT_FAILED;
  }
  audio_ = std::move(*audio);
  if (audio_->name() != options_.client_name) {
    say("the name \"" + options_.client_name + "\" is taken on the JACK server; this client is \"" + audio_->name() +
        "\"");
  }
  open_editor();
  if (auto started = audio_->start(*session_); !started) {
    say(started.error());
    // The preset may already have been applied, so the settings are written even though no audio
    // ever ran.
    save_state(true);
    return EXIT_FAILED;
  }
  say_running("running");
  if (options_.connect) {
    if (auto connected = audio_->connect_physical(); !connected) say(connected.error());
  }
  loop();
  // Stops the audio before the last save, so the state is taken from a deactivated session. The
  // editor is then closed while the session still exists.
  audio_->stop();
  save_state(true);
  if (options_.verbose && audio_->xruns() > 0) say(std::to_string(audio_->xruns()) + " xruns");
  editor_.reset();
  audio_.reset();
  return 0;
}

}  // namespace

int run(const Options& options) {
  const int signals = signal_descriptor();
  if (signals < 0) {
    say(std::string("cannot watch for signals: ") + std::strerror(errno));
    return EXIT_FAILED;
  }
  Run run(options, signals);
  return run.go();
}

}  // namespace quenbury::standalone
