/*
 * Presents the program to the plug-in as a CLAP host and keeps what the plug-in asks for until the
 * main loop collects it. The plug-in finds the callback tables through get_extension(); each
 * callback gets back to the StandaloneHost through host_data and sets a flag or edits a list.
 * Flags that may be set from other threads are atomic, while the timers, descriptors and editor
 * requests are plain members, guarded by refusing calls from any thread but the main one.
 */
#include "standalone_host.h"

#include <clap/ext/thread-check.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "render_host.h"

namespace quenbury::standalone {

using namespace quillframe::clap_abi;

StandaloneHost::StandaloneHost(bool verbose) : verbose_(verbose), main_thread_(pthread_self()) {
  host_.clap_version = CLAP_VERSION;
  // The way back from the C struct to this object, used by of(). A copied host would still point
  // at the original, hence the deleted copy operations.
  host_.host_data = this;
  host_.name = "quenbury";
  host_.vendor = "Ostrel Labs";
  host_.url = "";
  host_.version = "0.3.1";
  host_.get_extension = &StandaloneHost::get_extension;
  host_.request_restart = [](const clap_host_t*) {};
  host_.request_process = [](const clap_host_t*) {};
  // Only a flag is set, so the call is cheap from any thread; take_callback_request() reads and
  // clears it in one step, and several requests before that count as one.
  host_.request_callback = [](const clap_host_t* host) {
    if (auto* self = of(host)) self->callback_requested_ = true;
  };
}

StandaloneHost* StandaloneHost::of(const clap_host_t* host) {
  return host ? static_cast<StandaloneHost*>(host->host_data) : nullptr;
}

// The thread is stored before the flag, and is_audio_thread() reads them in the opposite order, so
// whoever sees the flag set also sees a thread that was stored.
void StandaloneHost::set_audio_thread(pthread_t thread) noexcept {
  audio_thread_.store(thread);
  has_audio_thread_.store(true);
}

// Leaves the old thread in place; with the flag down it is no longer compared.
void StandaloneHost::clear_audio_thread() noexcept { has_audio_thread_.store(false); }

// Hands the request over and empties it, so one request resizes the window at most once.
std::optional<SizeRequest> StandaloneHost::take_size_request() { return std::exchange(size_request_, std::nullopt); }

// The extension tables; the main-thread ones are refused from any other thread, as the
// plug-in's own calls would be.
struct HostCallbacks {
  // False for a null host as well, so callbacks that have passed this test may use of() without
  // checking it again.
  static bool on_main(const clap_host_t* host) {
    auto* self = StandaloneHost::of(host);
    return self && pthread_equal(self->main_thread_, pthread_self());
  }

  static void log(const clap_host_t* host, LogSeverity severity, const char* message) {
    auto* self = StandaloneHost::of(host);
    // Severities up to LOG_INFO appear only with the verbose option; higher ones are shown
    // regardless.
    if (!self || (severity <= LOG_INFO && !self->verbose_)) return;
    // Built whole and written by a single call, so that lines from different threads do not mix.
    const std::string line = std::string("quenbury: plug-in (") + render::log_severity_label(severity) +
                             "): " + (message ? message : "") + "\n";
    std::fputs(line.c_str(), stderr);
  }

  static bool is_main_thread(const clap_host_t* host) { return on_main(host); }
  static bool is_audio_thread(const clap_host_t* host) {
    auto* self = StandaloneHost::of(host);
    return self && self->has_audio_thread_.load() && pthread_equal(self->audio_thread_.load(), pthread_self());
  }

  static void request_flush(const clap_host_t* host) {
    // No thread test here: the flag is atomic, and the session collects it through
    // take_flush_request().
    if (auto* self = StandaloneHost::of(host)) self->flush_requested_ = true;
  }

  static void mark_dirty(const clap_host_t* host) {
    if (auto* self = StandaloneHost::of(host)) self->dirty_ = true;
  }

  static bool register_timer(const clap_host_t* host, uint32_t period_ms, clap_id* id) {
    if (!on_main(host) || !id) return false;
    auto* self = StandaloneHost::of(host);
    // Periods under 10 ms are raised to it: the loop has no finer clock worth offering.
    self->timers_.push_back({self->next_timer_, std::max<uint32_t>(period_ms, 10)});
    *id = self->next_timer_++;
    return true;
  }
  static bool unregister_timer(const clap_host_t* host, clap_id id) {
    if (!on_main(host)) return false;
    auto& timers = StandaloneHost::of(host)->timers_;
    const auto found = std::find_if(timers.begin(), timers.end(), [&](const HostTimer& t) { return t.id == id; });
    if (found == timers.end()) return false;
    timers.erase(found);
    return true;
  }

  static bool register_fd(const clap_host_t* host, int fd, PosixFdFlags flags) {
    if (!on_main(host) || fd < 0) return false;
    auto& fds = StandaloneHost::of(host)->fds_;
    // One entry per descriptor: a second registration is refused, and modify_fd() is the way to
    // change the flags. The loop relies on this to call the plug-in once per descriptor and turn.
    if (std::any_of(fds.begin(), fds.end(), [&](const WatchedFd& w) { return w.fd == fd; })) return false;
    fds.push_back({fd, flags});
    return true;
  }
  static bool modify_fd(const clap_host_t* host, int fd, PosixFdFlags flags) {
    if (!on_main(host)) return false;
    for (auto& watched : StandaloneHost::of(host)->fds_) {
      if (watched.fd == fd) {
        // Takes effect at the next turn, when the loop builds its poll list anew.
        watched.flags = flags;
        return true;
      }
    }
    return false;
  }
  static bool unregister_fd(const clap_host_t* host, int fd) {
    if (!on_main(host)) return false;
    auto& fds = StandaloneHost::of(host)->fds_;
    const auto found = std::find_if(fds.begin(), fds.end(), [&](const WatchedFd& w) { return w.fd == fd; });
    if (found == fds.end()) return false;
    // Only the watch ends; the descriptor is not closed here and remains the plug-in's own.
    fds.erase(found);
    return true;
  }

  static void resize_hints_changed(const clap_host_t* host) {
    if (on_main(host)) StandaloneHost::of(host)->hints_changed_ = true;
  }
  // Accepted: the window follows at the loop's next turn.
  static bool request_resize(const clap_host_t* host, uint32_t width, uint32_t height) {
    if (!on_main(host) || width == 0 || height == 0) return false;
    // A newer request replaces one not yet collected, so after 800x600 and then 900x700 in one
    // turn only 900x700 is seen.
    StandaloneHost::of(host)->size_request_ = SizeRequest{width, height};
    return true;
  }
  // The editor's window is always shown while it exists.
  static bool request_show(const clap_host_t* host) { return on_main(host); }
  // Refused without a thread test, as the answer is the same for every caller.
  static bool request_hide(const clap_host_t*) { return false; }
  static void closed(const clap_host_t* host, bool) {
    if (on_main(host)) StandaloneHost::of(host)->closed_ = true;
  }
};

const void* StandaloneHost::get_extension(const clap_host_t* host, const char* id) {
  // The tables are static because the plug-in may keep the pointers it is given for as long as it
  // lives. They hold no state of their own.
  static constexpr HostLog LOG = {&HostCallbacks::log};
  // Rescan and clear do nothing but must be present, since a plug-in may call any entry of a table
  // it was given.
  static constexpr clap_host_params_t PARAMS = {
      [](const clap_host_t*, clap_param_rescan_flags) {},
      [](const clap_host_t*, clap_id, clap_param_clear_flags) {},
      &HostCallbacks::request_flush,
  };
  static constexpr clap_host_state_t STATE = {&HostCallbacks::mark_dirty};
  static constexpr clap_host_thread_check_t THREAD_CHECK = {&HostCallbacks::is_main_thread,
                                                            &HostCallbacks::is_audio_thread};
  static constexpr clap_host_timer_support_t TIMER = {&HostCallbacks::register_timer,
                                                      &HostCallbacks::unregister_timer};
  static constexpr HostPosixFdSupport POSIX_FD = {&HostCallbacks::register_fd, &HostCallbacks::modify_fd,
                                                  &HostCallbacks::unregister_fd};
  static constexpr clap_host_gui_t GUI = {&HostCallbacks::resize_hints_changed, &HostCallbacks::request_resize,
                                          &HostCallbacks::request_show, &HostCallbacks::request_hide,
                                          &HostCallbacks::closed};
  if (!of(host) || !id) return nullptr;
  // Compares the text of the id, not its address: the plug-in passes its own copy of the string.
  const std::string_view wanted(id);
  if (wanted == EXT_LOG) return &LOG;
  if (wanted == CLAP_EXT_PARAMS) return &PARAMS;
  if (wanted == CLAP_EXT_STATE) return &STATE;
  if (wanted == CLAP_EXT_THREAD_CHECK) return &THREAD_CHECK;
  if (wanted == CLAP_EXT_TIMER_SUPPORT) return &TIMER;
  if (wanted == EXT_POSIX_FD_SUPPORT) return &POSIX_FD;
  if (wanted == CLAP_EXT_GUI) return &GUI;
  // Null is CLAP's way to say that an extension is not supported, and the plug-in has to do
  // without it.
  return nullptr;
}

}  // namespace quenbury::standalone
