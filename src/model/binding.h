#pragma once
// Binding: what connects one faceplate control to the parameters it shows and edits. It checks
// once that it suits its control (`attach`), says how the control is drawn (`display`) and
// turns the recogniser's events on the control into edits (`on_event`).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "model/edit.h"
#include "model/model.h"
#include "model/param.h"
#include "ui/control.h"
#include "ui/control_event.h"
#include "ui/control_state.h"
#include "ui/cursor_shape.h"

namespace quillframe {

class Binding {
 public:
  virtual ~Binding() = default;

  // Reacts to one event on the bound control. `edit` changes `model` on the control's behalf;
  // `model` shows the values as they stand, edits included.
  virtual void on_event(const ControlEvent& event, Edit& edit, const Model& model) = 0;
  // The control's drawing state from the current values; hovered, pressed, focused and selected
  // stay false (the editor sets them).
  virtual ControlState display(const Model& model) const = 0;
  // The parameters the control depends on; the first one describes the control.
  virtual std::span<const std::uint32_t> params() const = 0;
  // A tooltip text of the binding's own; nothing lets the editor describe the control.
  virtual std::optional<std::string> describe(const Model&) const { return std::nullopt; }
  // The pointer shape over the control; nothing means the control kind's own.
  virtual std::optional<CursorShape> cursor() const { return std::nullopt; }
  // The check made once when the editor is built: does the binding suit its control and
  // parameter? The error text follows the control's name in the editor's stop message.
  virtual Status attach(const Control& control, std::span<const ParamSpec> params) = 0;
};

// Success when the control is of the expected kind (radios and tabs: with the same payload);
// otherwise the error tells which binding the control's kind needs.
Status control_is(std::string_view binding, const Control& control, const ControlKind& expected);

// The ParamSpec of a bound parameter, or the error saying the table is too short.
Result<const ParamSpec*> spec_of(std::span<const ParamSpec> params, std::uint32_t index);

}  // namespace quillframe
