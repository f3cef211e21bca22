#pragma once
// LiveMeter: a meter control's drawing in the editor. On each update it copies the levels and
// peaks of its meter state in the editor's live telemetry into its meter, when they moved.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "editor/editor_widget.h"
#include "ui/meter.h"

namespace quillframe {

class LiveMeter final : public EditorWidget {
 public:
  // `meter` is the position of the control's meter state in the editor's meter list; the meter
  // draws in the editor's meter style.
  LiveMeter(const EditorState& state, std::size_t meter);

  // A meter index past the editor's meter list stops the program.
  bool update(const EditorState& state) override;
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;

  const Meter& meter() const { return meter_; }

 private:
  std::optional<std::uint64_t> copied_;  // the update counter last copied
  Meter meter_;
  std::size_t index_;
};

}  // namespace quillframe
