#pragma once
// One plug-in instance driven only through the CLAP ABI: its parameters and state on the main
// thread, activation, and block processing on the audio thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "clap/clap_api.h"
#include "param_settings.h"
#include "plugin_library.h"
#include "session_host.h"

namespace quenbury::render {

// The channel buffers of one side of a process call: one (mono) or two (stereo).
using Channels = std::span<float*>;

class PluginSession final : public ParamTexts {
 public:
  // Creates and initialises the library's first plug-in; it must offer "clap.params".
  static quillframe::Result<std::unique_ptr<PluginSession>> create(const PluginLibrary& library,
                                                                  SessionHost& host);
  ~PluginSession() override;  // deactivates first when active
  PluginSession(const PluginSession&) = delete;
  PluginSession& operator=(const PluginSession&) = delete;

  // Main thread.
  quillframe::Result<std::vector<ParamInfo>> params();
  std::optional<double> value(uint32_t id);
  std::optional<double> text_to_value(uint32_t id, const std::string& text) override;
  std::optional<std::string> value_to_text(uint32_t id, double value) override;
  // Hands the values to the inactive plug-in through a parameter flush.
  quillframe::Status set_values(std::span<const ParamValue> values);
  quillframe::Status load_state(std::span<const uint8_t> blob);
  quillframe::Result<std::vector<uint8_t>> save_state();
  quillframe::Status activate(double sample_rate, uint32_t max_frames);
  void deactivate();
  // Serves a pending request of the plug-in for a flush or a main-thread callback.
  void serve_requests();

  // Audio thread, while active.
  quillframe::Status start_processing();
  void stop_processing();
  // in and out hold the same number of channels (1 or 2), each `frames` long.
  quillframe::Status process(Channels in, Channels out, uint32_t frames);
  // The same for a real-time host: nothing allocated, the plug-in's status returned, and what the
  // plug-in reports handed to `reports` (dropped when null).
  clap_process_status process_block(Channels in, Channels out, uint32_t frames,
                                    const clap_output_events_t* reports = nullptr) noexcept;
  // start_processing and stop_processing for a real-time host: nothing allocated.
  bool begin_processing() noexcept;

  // The plug-in itself, for the extensions a host with a window serves.
  const clap_plugin_t* plugin() const { return plugin_; }
  bool active() const { return active_; }
  bool processing() const { return processing_; }

 private:
  PluginSession(const clap_plugin_t* plugin, SessionHost& host);
  void flush(std::span<const ParamValue> values);

  const clap_plugin_t* plugin_;
  SessionHost& host_;
  const clap_plugin_params_t* params_ = nullptr;
  const clap_plugin_state_t* state_ = nullptr;
  bool initialised_ = false;
  bool active_ = false;
  bool processing_ = false;
  int64_t steady_time_ = 0;
};

}  // namespace quenbury::render
