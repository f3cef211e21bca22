#pragma once
// A CLAP host for tests: it offers "clap.log", "clap.params", "clap.gui", "clap.timer-support",
// "clap.posix-fd-support", "clap.state", "clap.preset-load" and (when asked) "clap.thread-check", records every call the plug-in makes into them, and can
// call straight back into the plug-in from inside a callback, as real hosts do.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "clap/clap_api.h"
#include "clap/clap_api_controls.h"
#include "clap_host/event_lists.h"

namespace quillframe::test {

struct HostOptions {
  bool log = true;
  bool params = true;
  bool gui = true;
  bool timer = true;
  bool thread_check = false;  // main thread: the host's creator; audio thread: set_audio_thread
  // With thread_check: no thread is the audio thread, as a host says while it renders an
  // export on a thread of its own.
  bool disowns_audio_threads = false;
  bool posix_fd = true;
  bool accept_resize = true;
  bool accept_timer = true;
  bool flush_at_once = false;  // request_flush calls the plug-in's flush before it returns
  bool state = true;           // "clap.state", counting mark_dirty
  bool preset_load = true;     // "clap.preset-load"
  bool context_menu = false;   // "clap.context-menu": menu_entries for every parameter

  static HostOptions none() {
    HostOptions options{false, false, false, false, false, false, false};
    options.state = false;
    options.preset_load = false;
    return options;
  }
};

struct LogLine {
  clap_abi::LogSeverity severity;
  std::string text;
};

struct ResizeRequest {
  std::uint32_t width;
  std::uint32_t height;
  bool accepted;
};

// One item the host adds to a menu through the plug-in's builder.
struct HostMenuItem {
  std::uint32_t kind;  // clap_abi::MenuItemKind
  std::string label;
  bool enabled = true;
  clap_id action = 0;
};

struct MenuTargetSeen {
  std::uint32_t kind;
  clap_id id;
  clap_id action = 0;  // for a perform
};

// What the plug-in told the host's preset browser: a preset loaded, or why it was not.
struct PresetLoadReport {
  std::uint32_t kind;
  std::optional<std::string> location;
  std::optional<std::string> load_key;
  bool loaded;
  std::int32_t os_error = 0;
  std::string message;  // for a failure
};

struct TimerRegistration {
  std::uint32_t period_ms;
  clap_id id;
};

class TestHost {
 public:
  explicit TestHost(HostOptions options = {});
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  const clap_host_t* clap() const { return &host_; }
  // The plug-in that re-entrant callbacks and fire_timers call.
  void attach(const clap_plugin_t* plugin) { plugin_ = plugin; }
  const clap_plugin_t* plugin() const { return plugin_; }
  void set_audio_thread(std::thread::id id) { audio_thread_ = id; }

  HostOptions options;

  // What the plug-in did.
  std::vector<LogLine> log;
  std::vector<std::uint32_t> rescans;                    // flags of each rescan
  std::vector<std::pair<clap_id, std::uint32_t>> clears;  // clap.params clear
  std::uint32_t flush_requests = 0;
  std::vector<ResizeRequest> resizes;
  std::uint32_t resize_hints_changes = 0;
  std::uint32_t show_requests = 0;
  std::uint32_t hide_requests = 0;
  std::vector<bool> closed;                          // was_destroyed of each "closed"
  std::vector<TimerRegistration> timers;             // registered now
  std::vector<TimerRegistration> registrations;      // every accepted registration
  std::vector<clap_id> unregistrations;
  std::vector<int> fds;               // descriptors watched now
  std::vector<int> fd_registrations;  // every descriptor registered, in order
  std::vector<int> fd_unregistrations;
  std::uint32_t refused_registrations = 0;
  std::uint32_t restart_requests = 0;
  std::uint32_t process_requests = 0;
  std::uint32_t callback_requests = 0;
  std::uint32_t dirty_marks = 0;  // clap.state mark_dirty
  std::vector<PresetLoadReport> preset_loads;
  std::vector<HostMenuItem> menu_items;         // what the host's populate adds
  std::vector<MenuTargetSeen> menu_populates;   // every populate the plug-in asked for
  std::vector<MenuTargetSeen> menu_performs;    // every perform the plug-in asked for
  OutputEvents flush_output;  // what the plug-in pushed in flushes made by flush_at_once

  // Re-entry: called after the host recorded the call, on the calling thread.
  std::function<void(const LogLine&)> on_log;
  std::function<void(std::uint32_t flags)> on_rescan;
  std::function<void()> on_flush_request;
  std::function<void(const ResizeRequest&)> on_resize;
  // Called in the host's populate after menu_items were added; its answer is populate's.
  std::function<bool(const clap_abi::MenuBuilder&)> on_menu_populate;

  // Whether some log line contains the text.
  bool logged(std::string_view text) const;
  std::string log_text() const;  // every line, one per line, for failure messages
  // Calls the plug-in's on_timer for every registered timer; false without a timer extension.
  bool fire_timers();
  // Calls the plug-in's on_fd for every watched descriptor that is readable now.
  void fire_fds();

 private:
  friend struct HostCallbacks;
  static TestHost& of(const clap_host_t* host) { return *static_cast<TestHost*>(host->host_data); }
  static const void* CLAP_ABI get_extension(const clap_host_t* host, const char* id);
  void flush_now();

  clap_host_t host_;
  const clap_plugin_t* plugin_ = nullptr;
  std::thread::id main_thread_;
  std::thread::id audio_thread_;
  clap_id next_timer_ = 1;
};

}  // namespace quillframe::test
