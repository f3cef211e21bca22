#pragma once
// EditorState: the editor's hub on the main thread. It outlives every window: the value model
// with its undo history and event log, the editor end of the bridge, the preset session and
// the flags the plug-in shell reads.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "editor/preset_session.h"
#include "editor/ui_pairs.h"
#include "model/controller.h"
#include "model/model.h"
#include "ui/geom.h"

namespace quillframe {

class EngineLink;
struct ParamSpec;

class EditorState {
 public:
  EditorState(Size base_size, std::span<const ParamSpec> params, std::unique_ptr<EngineLink> link);
  EditorState(EditorState&&) noexcept;
  EditorState& operator=(EditorState&&) noexcept;
  ~EditorState();

  // Takes the host's parameter changes from the bridge into the model; returns how many.
  std::size_t pump();
  // Applies one host update, then forwards the editor's own events. A whole-state update also
  // posts every value to the engine at once and sets `changed`.
  void handle_host(const HostUpdate& update);
  // Sends the model's new events of the editor's own to the engine; host events are not echoed.
  void flush_engine();
  bool undo();
  bool redo();

  // Reads and clears the flag saying the editor sent edits of its own since the last look.
  bool take_changed();
  bool changed() const { return changed_; }

  // The editor's texts for the host state, and their restoration.
  UiPairs ui_state() const;
  void restore_ui_state(const UiPairs& pairs);

  // The product identity that presets are stamped with and checked against.
  void set_product(std::string_view name, std::string_view version);
  std::string_view product_name() const { return product_name_; }
  std::string_view product_version() const { return product_version_; }

  // A view that redraws from the event log holds the view cursor while it exists; without one
  // the view cursor follows the engine cursor, so the log never grows while the editor is closed.
  void set_view_open(bool open);

  Size base_size() const { return base_size_; }
  Model& model() { return model_; }
  const Model& model() const { return model_; }
  PresetSession& presets() { return presets_; }
  const PresetSession& presets() const { return presets_; }
  EngineLink& link() { return *link_; }
  std::uint64_t engine_cursor() const { return engine_cursor_; }
  std::uint64_t view_cursor() const { return view_cursor_; }

 private:
  Size base_size_;
  Model model_;
  Controller controller_;
  std::unique_ptr<EngineLink> link_;
  PresetSession presets_;
  std::uint64_t engine_cursor_ = 0;
  std::uint64_t view_cursor_ = 0;
  bool view_open_ = false;
  bool changed_ = false;
  std::string product_name_;
  std::string product_version_;
};

}  // namespace quillframe
