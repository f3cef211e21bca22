#pragma once
// Controller: routes changes into the model. A control's events go to its binding with an edit
// of source Ui; host updates are applied with source Host, so they are neither sent back to
// the engine nor recorded for undo.

#include <cstddef>
#include <memory>
#include <vector>

#include "model/binding.h"
#include "model/host_update.h"
#include "model/model.h"
#include "ui/control.h"
#include "ui/control_event.h"

namespace quillframe {

class Controller {
 public:
  Controller() = default;
  // One binding per control, in ControlId order.
  explicit Controller(std::vector<std::unique_ptr<Binding>> bindings) : bindings_(std::move(bindings)) {}

  // Gives the event to the control's binding with the edit it is to make. A control outside the
  // list stops the program.
  void handle_control(Edit& edit, ControlId control, const ControlEvent& event);

  // A Param update sets one value, a Values update loads every parameter and clears the undo
  // history. Pairs with an index outside the table or a value that is not finite are dropped.
  void handle_host(Model& model, const HostUpdate& update) const;

  std::size_t size() const { return bindings_.size(); }
  // The binding of a control; a control outside the list stops the program.
  Binding& binding(ControlId control);
  const Binding& binding(ControlId control) const;

 private:
  std::vector<std::unique_ptr<Binding>> bindings_;
};

}  // namespace quillframe
