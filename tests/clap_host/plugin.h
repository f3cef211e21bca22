#pragma once
// One plug-in instance driven through its C ABI, as a DAW drives it, and the entry's init/deinit
// around it. Works on any `clap_plugin_entry_t`: a loaded .clap or a plug-in built into the test.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "clap/clap_api.h"
#include "clap_host/audio_block.h"
#include "clap_host/event_lists.h"
#include "clap_host/test_host.h"

namespace quillframe::test {

// init on construction, deinit on destruction (when init succeeded).
class EntryScope {
 public:
  EntryScope(const clap_plugin_entry_t& entry, const std::string& path);
  ~EntryScope();
  EntryScope(const EntryScope&) = delete;
  EntryScope& operator=(const EntryScope&) = delete;

  bool ok() const { return ok_; }
  const clap_plugin_entry_t& entry() const { return entry_; }
  // The plug-in factory, or null.
  const clap_plugin_factory_t* factory() const;

 private:
  const clap_plugin_entry_t& entry_;
  bool ok_;
};

class Plugin {
 public:
  // Creates an instance through the factory and, unless told otherwise, initialises it.
  static Result<std::unique_ptr<Plugin>> create(const clap_plugin_factory_t& factory, TestHost& host,
                                                const char* plugin_id, bool initialise = true);
  ~Plugin();  // destroys the instance as it is, active or not
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  const clap_plugin_t* clap() const { return plugin_; }
  TestHost& host() const { return host_; }
  bool init();

  template <class Extension>
  const Extension* extension(const char* id) const {
    return static_cast<const Extension*>(plugin_->get_extension(plugin_, id));
  }
  const clap_plugin_params_t* params() const { return extension<clap_plugin_params_t>(CLAP_EXT_PARAMS); }
  const clap_plugin_state_t* state() const { return extension<clap_plugin_state_t>(CLAP_EXT_STATE); }
  const clap_plugin_gui_t* gui() const { return extension<clap_plugin_gui_t>(CLAP_EXT_GUI); }
  const clap_plugin_timer_support_t* timer() const {
    return extension<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
  }

  // Lifecycle and audio-thread calls.
  bool activate(double sample_rate = 48000.0, std::uint32_t min_frames = 1, std::uint32_t max_frames = 4096);
  void deactivate();
  bool start_processing();
  void stop_processing();
  void reset();
  clap_process_status process(AudioBlock& block, const InputEvents& in, OutputEvents& out);
  void flush(const InputEvents& in, OutputEvents& out);

  // "clap.params" main-thread calls; nothing for a failed call.
  std::uint32_t param_count() const;
  std::optional<clap_param_info_t> info(std::uint32_t index) const;
  std::optional<double> value(clap_id id) const;
  // Every parameter's value in info order.
  std::vector<std::optional<double>> values() const;
  std::optional<std::string> text(clap_id id, double value, std::uint32_t capacity = 256) const;
  std::optional<double> parse(clap_id id, const char* text) const;

  // "clap.state" over memory streams.
  std::optional<std::vector<std::uint8_t>> save() const;
  bool load(std::span<const std::uint8_t> bytes) const;

 private:
  Plugin(const clap_plugin_t* plugin, TestHost& host) : plugin_(plugin), host_(host) {}

  const clap_plugin_t* plugin_;
  TestHost& host_;
};

}  // namespace quillframe::test
