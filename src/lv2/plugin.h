#pragma once
// Plugin: one instance behind the LV2 ABI. The host owns the control ports: each block starts by
// taking a state load the editor queued and then every control port whose value changed, held
// to its parameter's range, into the engine; then the engine runs over the whole block. The editor state lives here too, for the state interface and for an editor
// that reaches the instance through instance-access.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include "base/shared_cell.h"
#include "bridge/engine_end.h"
#include "clap/instance_editor.h"
#include "clap/param_ids.h"
#include "clap/product.h"
#include "editor/editor_state.h"
#include "lv2/log.h"
#include "lv2/outbox.h"

namespace quillframe {
class Engine;
}

namespace quillframe::lv2 {

class Plugin {
 public:
  // A new instance, or null (with a line in the host's log, or on standard error, saying why).
  static Plugin* instantiate(const ProductRecord& record, double sample_rate, const LV2_Feature* const* features);
  // The instance behind a handle made by this adapter, or null for any other pointer.
  static Plugin* from(void* handle) noexcept;
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  void connect_port(std::uint32_t port, void* data) noexcept;
  void activate() noexcept;
  void run(std::uint32_t frames) noexcept;
  void deactivate() noexcept;

  LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
  LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

  const ProductRecord& record() const { return record_; }
  Log& log() { return log_; }
  const LV2_URID_Map* map() const { return map_; }
  SharedCell<EditorState>& editor() { return editor_; }
  Outbox& outbox() { return *outbox_; }
  float zoom() const { return zoom_; }
  void set_zoom(float zoom) { zoom_ = zoom; }
  // While an editor is attached, host values reach it through the UI's port events; otherwise
  // the audio thread hands them over the bridge, so that a saved state holds what was played.
  void set_editor_attached(bool attached) { editor_attached_.store(attached, std::memory_order_relaxed); }

 private:
  Plugin(const ProductRecord& record, float sample_rate, const LV2_URID_Map* map, const LV2_Feature* const* features,
         ParamIds ids, std::shared_ptr<Outbox> outbox, EditorState editor, EngineEnd end);

  void take_editor_messages() noexcept;
  void take_control_ports() noexcept;

  std::uint64_t tag_;  // says that a handle is one of ours
  const ProductRecord& record_;
  Log log_;
  const LV2_URID_Map* map_;
  LV2_URID state_key_;
  LV2_URID chunk_type_;
  ParamIds ids_;
  std::shared_ptr<Outbox> outbox_;
  SharedCell<EditorState> editor_;
  EngineEnd end_;
  std::unique_ptr<Engine> engine_;
  float zoom_ = 1.0f;
  std::atomic<bool> editor_attached_{false};
  // Set by a state restore: the next block takes every port again and tells the editor, so that
  // the host's port values win over the values in the blob (a host may have stored a blob from
  // before its last port change; it restores the ports itself).
  std::atomic<bool> resync_ports_{false};

  std::array<float*, 4> audio_{};
  std::vector<const float*> controls_;
  std::vector<float> port_seen_;        // the last value read from each control port
  std::vector<std::uint8_t> port_read_;  // whether a value was read from it yet
};

}  // namespace quillframe::lv2
