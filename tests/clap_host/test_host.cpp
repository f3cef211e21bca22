/*
 * Implements the host side of CLAP as static function tables that record each plug-in call in the
 * TestHost reached through host_data. get_extension decides from the options which tables the
 * plug-in can see. Where a hook such as on_rescan is set, it runs after the call is recorded, so
 * it can inspect the record or call back into the plug-in. In the other direction, flush_now,
 * fire_timers and fire_fds call the plug-in given to attach, and do nothing before that.
 */
#include "clap_host/test_host.h"

#include <poll.h>

#include <algorithm>
#include <cstring>

#include <clap/ext/thread-check.h>

#include "clap/clap_api_presets.h"

#include "clap_host/audio_counting.h"

namespace quillframe::test {
namespace {

const clap_abi::HostLog HOST_LOG = {
    [](const clap_host_t* host, clap_abi::LogSeverity severity, const char* message) {
      auto* self = static_cast<TestHost*>(host->host_data);
      {
        // The pause covers only the host's own recording. Its scope closes before on_log, so
        // whatever the hook does runs outside it.
        CountingPause host_bookkeeping;
        self->log.push_back(LogLine{severity, message ? message : "(null)"});
      }
      if (self->on_log) self->on_log(self->log.back());
    },
};

// Does the job of TestHost::of, which is private and so out of reach for the free lambdas in these
// tables.
TestHost& host_of(const clap_host_t* host) { return *static_cast<TestHost*>(host->host_data); }

}  // namespace

// The callbacks that need the host's private parts.
struct HostCallbacks {
  static void request_flush(const clap_host_t* host) {
    TestHost& self = host_of(host);
    {
      CountingPause host_bookkeeping;
      ++self.flush_requests;
    }
    // With flush_at_once the plug-in's flush runs inside its own request. It comes before the
    // hook, so on_flush_request already finds the pushed events in flush_output.
    if (self.options.flush_at_once) self.flush_now();
    if (self.on_flush_request) self.on_flush_request();
  }
  static bool is_main_thread(const clap_host_t* host) {
    // The main thread is whichever thread constructed the host.
    return std::this_thread::get_id() == host_of(host).main_thread_;
  }
  static bool is_audio_thread(const clap_host_t* host) {
    const TestHost& self = host_of(host);
    // Until set_audio_thread is called, audio_thread_ is a default id, which equals no running
    // thread, so the answer is false everywhere.
    return !self.options.disowns_audio_threads && std::this_thread::get_id() == self.audio_thread_;
  }
  static bool register_fd(const clap_host_t* host, int fd, clap_abi::PosixFdFlags flags) {
    TestHost& self = host_of(host);
    // The flags must be exactly the read flag; read combined with another is refused.
    if (fd < 0 || flags != clap_abi::POSIX_FD_READ) return false;
    // A descriptor can be watched only once at a time. After unregistering it may come back, and
    // fd_registrations then lists it twice.
    if (std::find(self.fds.begin(), self.fds.end(), fd) != self.fds.end()) return false;
    self.fds.push_back(fd);
    self.fd_registrations.push_back(fd);
    return true;
  }
  static bool unregister_fd(const clap_host_t* host, int fd) {
    TestHost& self = host_of(host);
    // Recorded before the lookup, so attempts on unknown descriptors show up as well.
    self.fd_unregistrations.push_back(fd);
    auto found = std::find(self.fds.begin(), self.fds.end(), fd);
    if (found == self.fds.end()) return false;
    self.fds.erase(found);
    return true;
  }
  static bool register_timer(const clap_host_t* host, std::uint32_t period_ms, clap_id* timer_id) {
    TestHost& self = host_of(host);
    // A refusal leaves *timer_id untouched and is counted, whether the option or a null pointer
    // caused it.
    if (!self.options.accept_timer || !timer_id) {
      ++self.refused_registrations;
      return false;
    }
    *timer_id = self.next_timer_++;
    // Ids start at 1 and are not reused: after timers 1 and 2, removing 1 and registering again
    // gives 3. The timers list shrinks on unregistering, while registrations keeps the full
    // history.
    self.timers.push_back({period_ms, *timer_id});
    self.registrations.push_back({period_ms, *timer_id});
    return true;
  }
};

namespace {

// The tables are initialized by position, so the lambdas must stay in the order of the CLAP
// struct: here rescan, clear, request_flush.
const clap_host_params_t HOST_PARAMS = {
    [](const clap_host_t* host, clap_param_rescan_flags flags) {
      TestHost& self = host_of(host);
      {
        CountingPause host_bookkeeping;
        self.rescans.push_back(flags);
      }
      if (self.on_rescan) self.on_rescan(flags);
    },
    [](const clap_host_t* host, clap_id id, clap_param_clear_flags flags) {
      CountingPause host_bookkeeping;
      host_of(host).clears.emplace_back(id, flags);
    },
    [](const clap_host_t* host) { HostCallbacks::request_flush(host); },
};

const clap_host_gui_t HOST_GUI = {
    [](const clap_host_t* host) { ++host_of(host).resize_hints_changes; },
    [](const clap_host_t* host, std::uint32_t width, std::uint32_t height) {
      TestHost& self = host_of(host);
      // The answer is fixed from accept_resize before the hook runs, and on_resize is told of
      // refused requests too. It gets this local copy, which stays valid if the hook leads to
      // another resize request and the vector grows.
      ResizeRequest request{width, height, self.options.accept_resize};
      self.resizes.push_back(request);
      if (self.on_resize) self.on_resize(request);
      return request.accepted;
    },
    [](const clap_host_t* host) {
      ++host_of(host).show_requests;
      return true;
    },
    [](const clap_host_t* host) {
      ++host_of(host).hide_requests;
      return true;
    },
    [](const clap_host_t* host, bool was_destroyed) { host_of(host).closed.push_back(was_destroyed); },
};

const clap_host_timer_support_t HOST_TIMER = {
    [](const clap_host_t* host, std::uint32_t period_ms, clap_id* timer_id) {
      return HostCallbacks::register_timer(host, period_ms, timer_id);
    },
    [](const clap_host_t* host, clap_id timer_id) {
      TestHost& self = host_of(host);
      // Noted before the lookup, so a second unregister of the same timer is visible even though
      // it returns false.
      self.unregistrations.push_back(timer_id);
      auto found = std::find_if(self.timers.begin(), self.timers.end(),
                                [&](const TimerRegistration& t) { return t.id == timer_id; });
      if (found == self.timers.end()) return false;
      self.timers.erase(found);
      return true;
    },
};

const clap_abi::HostPosixFdSupport HOST_POSIX_FD = {
    [](const clap_host_t* host, int fd, clap_abi::PosixFdFlags flags) {
      return HostCallbacks::register_fd(host, fd, flags);
    },
    [](const clap_host_t*, int, clap_abi::PosixFdFlags) { return false; },
    [](const clap_host_t* host, int fd) { return HostCallbacks::unregister_fd(host, fd); },
};

const clap_host_state_t HOST_STATE = {
    [](const clap_host_t* host) { ++host_of(host).dirty_marks; },
};

std::optional<std::string> maybe(const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; }

const clap_abi::HostPresetLoad HOST_PRESET_LOAD = {
    [](const clap_host_t* host, std::uint32_t kind, const char* location, const char* key, std::int32_t os_error,
       const char* message) {
      // A missing message becomes empty here, not "(null)" as in the log. Location and key keep
      // null apart from empty.
      host_of(host).preset_loads.push_back({kind, maybe(location), maybe(key), false, os_error, message ? message : ""});
    },
    [](const clap_host_t* host, std::uint32_t kind, const char* location, const char* key) {
      // The error fields are left at their defaults, 0 and an empty string.
      host_of(host).preset_loads.push_back({kind, maybe(location), maybe(key), true});
    },
};

std::optional<MenuTargetSeen> seen(const clap_abi::MenuTarget* target) {
  // A null target stands for the global menu and is stored with the invalid id. Both paths return
  // a value, so callers can dereference the result directly.
  if (!target) return MenuTargetSeen{clap_abi::MENU_TARGET_GLOBAL, CLAP_INVALID_ID};
  return MenuTargetSeen{target->kind, target->id};
}

const clap_abi::HostContextMenu HOST_CONTEXT_MENU = {
    [](const clap_host_t* host, const clap_abi::MenuTarget* target, const clap_abi::MenuBuilder* builder) {
      TestHost& self = host_of(host);
      // Recorded before the builder is checked, so a populate with a null builder is still seen by
      // the test.
      self.menu_populates.push_back(*seen(target));
      if (!builder) return false;
      for (const HostMenuItem& item : self.menu_items) {
        // All four structs are built for every item and the switch picks the one matching its
        // kind. They live on the stack and point into the item's label, so the builder may use
        // them only during add_item.
        const clap_abi::MenuEntry entry{item.label.c_str(), item.enabled, item.action};
        // The fixed true makes each check entry appear ticked.
        const clap_abi::MenuCheckEntry check{item.label.c_str(), item.enabled, true, item.action};
        const clap_abi::MenuTitle title{item.label.c_str(), item.enabled};
        const clap_abi::MenuSubmenu submenu{item.label.c_str(), item.enabled};
        const void* data = nullptr;
        switch (item.kind) {
          case clap_abi::MENU_ITEM_ENTRY: data = &entry; break;
          case clap_abi::MENU_ITEM_CHECK_ENTRY: data = &check; break;
          case clap_abi::MENU_ITEM_TITLE: data = &title; break;
          case clap_abi::MENU_ITEM_BEGIN_SUBMENU: data = &submenu; break;
          // Kinds that carry no data, such as a separator or the end of a submenu, are passed on
          // with a null pointer.
          default: break;
        }
        builder->add_item(builder, item.kind, data);
      }
      return self.on_menu_populate ? self.on_menu_populate(*builder) : true;
    },
    [](const clap_host_t* host, const clap_abi::MenuTarget* target, clap_id action) {
      // Every perform is recorded with its action and answered true, even when no menu item has
      // that action. The two popup callbacks below always answer false.
      MenuTargetSeen performed = *seen(target);
      performed.action = action;
      host_of(host).menu_performs.push_back(performed);
      return true;
    },
    [](const clap_host_t*) { return false; },
    [](const clap_host_t*, const clap_abi::MenuTarget*, std::int32_t, std::int32_t, std::int32_t) { return false; },
};

const clap_host_thread_check_t HOST_THREAD_CHECK = {
    [](const clap_host_t* host) { return HostCallbacks::is_main_thread(host); },
    [](const clap_host_t* host) { return HostCallbacks::is_audio_thread(host); },
};

}  // namespace

TestHost::TestHost(HostOptions host_options)
    : options(host_options), main_thread_(std::this_thread::get_id()) {
  host_ = clap_host_t{};
  host_.clap_version = CLAP_VERSION_INIT;
  // The callbacks find the host through this address, so the object must outlive the plug-in's use
  // of it and is not copyable.
  host_.host_data = this;
  host_.name = "quillframe test host";
  host_.vendor = "quillframe";
  host_.url = "";
  host_.version = "1.0.0";
  host_.get_extension = &TestHost::get_extension;
  // The three requests are only counted; a test that wants the restart, processing or main-thread
  // call must make it itself.
  host_.request_restart = [](const clap_host_t* host) {
    CountingPause host_bookkeeping;
    ++host_of(host).restart_requests;
  };
  host_.request_process = [](const clap_host_t* host) {
    CountingPause host_bookkeeping;
    ++host_of(host).process_requests;
  };
  host_.request_callback = [](const clap_host_t* host) {
    CountingPause host_bookkeeping;
    ++host_of(host).callback_requests;
  };
}

const void* CLAP_ABI TestHost::get_extension(const clap_host_t* host, const char* id) {
  if (!host || !id) return nullptr;
  // Options are read at each query. Switching one off later hides the table from new queries but
  // does not take back a pointer the plug-in already holds.
  const HostOptions& options = of(host).options;
  if (options.log && std::strcmp(id, clap_abi::EXT_LOG) == 0) return &HOST_LOG;
  if (options.params && std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &HOST_PARAMS;
  if (options.gui && std::strcmp(id, CLAP_EXT_GUI) == 0) return &HOST_GUI;
  if (options.timer && std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &HOST_TIMER;
  if (options.thread_check && std::strcmp(id, CLAP_EXT_THREAD_CHECK) == 0) return &HOST_THREAD_CHECK;
  if (options.posix_fd && std::strcmp(id, clap_abi::EXT_POSIX_FD_SUPPORT) == 0) return &HOST_POSIX_FD;
  if (options.state && std::strcmp(id, CLAP_EXT_STATE) == 0) return &HOST_STATE;
  if (options.preset_load && std::strcmp(id, clap_abi::EXT_PRESET_LOAD) == 0) return &HOST_PRESET_LOAD;
  if (options.context_menu && std::strcmp(id, clap_abi::EXT_CONTEXT_MENU) == 0) return &HOST_CONTEXT_MENU;
  // An extension that is switched off looks the same to the plug-in as one the host has never
  // heard of.
  return nullptr;
}

void TestHost::flush_now() {
  // Before attach there is nothing to call, so a flush request made while the plug-in is being
  // created is only counted.
  if (!plugin_) return;
  const auto* params = static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, CLAP_EXT_PARAMS));
  if (!params || !params->flush) return;
  // The input list is empty: the flush only lets the plug-in push its own events out.
  const InputEvents none;
  params->flush(plugin_, none.clap(), flush_output.clap());
}

bool TestHost::logged(std::string_view text) const {
  return std::any_of(log.begin(), log.end(),
                     [&](const LogLine& line) { return line.text.find(text) != std::string::npos; });
}

std::string TestHost::log_text() const {
  std::string text;
  for (const LogLine& line : log) text += line.text + "\n";
  return text;
}

bool TestHost::fire_timers() {
  if (!plugin_) return false;
  const auto* timer =
      static_cast<const clap_plugin_timer_support_t*>(plugin_->get_extension(plugin_, CLAP_EXT_TIMER_SUPPORT));
  if (!timer || !timer->on_timer) return false;
  // Works on a copy, because on_timer may register or unregister timers and so change the vector.
  // A timer added during the round waits for the next call; one removed during it is still called
  // this time.
  const std::vector<TimerRegistration> now = timers;
  for (const TimerRegistration& registration : now) timer->on_timer(plugin_, registration.id);
  // True means the plug-in has the extension, even if no timer was registered.
  return true;
}

void TestHost::fire_fds() {
  if (!plugin_) return;
  const auto* support = static_cast<const clap_abi::PluginPosixFdSupport*>(
      plugin_->get_extension(plugin_, clap_abi::EXT_POSIX_FD_SUPPORT));
  if (!support || !support->on_fd) return;
  // Copied for the same reason: on_fd may change the list of watched descriptors.
  const std::vector<int> now = fds;
  for (int fd : now) {
    pollfd readable{fd, POLLIN, 0};
    // A timeout of 0 makes this a check without waiting. poll also returns above 0 for a hang-up
    // or an invalid descriptor, so POLLIN is tested separately before on_fd is called.
    if (poll(&readable, 1, 0) > 0 && (readable.revents & POLLIN)) {
      support->on_fd(plugin_, fd, clap_abi::POSIX_FD_READ);
    }
  }
}

}  // namespace quillframe::test
