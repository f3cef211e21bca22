/*
 * Applies host updates through an Edit of source Host once bad pairs are filtered out, and passes
 * control events to the binding stored at the control's id, which makes the edit itself.
 */
#include "model/controller.h"

#include <cmath>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/diagnostic.h"

namespace quillframe {
namespace {

// Host values are outside input: checked here, before they reach an Edit, which treats a bad
// index as a programming error.
bool applies(const Model& model, const HostUpdate::Param& pair) {
  return pair.index < model.size() && std::isfinite(pair.value);
}

void apply_param(Model& model, const HostUpdate::Param& pair) {
  if (!applies(model, pair)) return;
  model.edit(EditSource::Host).set(pair.index, pair.value);
}

void apply_values(Model& model, const HostUpdate::Values& update) {
  std::vector<float> values;
  values.reserve(model.size());
  // Starting from the defaults resets each parameter the update leaves out. With defaults 0.5 and
  // 0.2 and the single pair {1, 0.9}, the values become 0.5 and 0.9. If an index is repeated, its
  // last valid pair wins.
  for (const ParamSpec& spec : model.specs()) values.push_back(spec.default_value);
  for (const HostUpdate::Param& pair : update.pairs) {
    if (applies(model, pair)) values[pair.index] = pair.value;
  }
  Edit edit = model.edit(EditSource::Host);
  for (std::uint32_t i = 0; i < values.size(); ++i) edit.set(i, values[i]);
  // Both calls come after the sets: older undo entries hold values from the replaced state, and so
  // does the start of a gesture still open.
  model.history().clear();
  model.restart_open_gestures();
}

}  // namespace

void Controller::handle_host(Model& model, const HostUpdate& update) const {
  std::visit(
      [&model](const auto& change) {
        using Change = std::decay_t<decltype(change)>;
        if constexpr (std::is_same_v<Change, HostUpdate::Param>) {
          apply_param(model, change);
        } else {
          // Every alternative other than Param lands here, so a new one needs its own branch.
          apply_values(model, change);
        }
      },
      update.change);
}

void Controller::handle_control(Edit& edit, ControlId control, const ControlEvent& event) {
  binding(control).on_event(event, edit, edit.model());
}

Binding& Controller::binding(ControlId control) {
  if (control >= bindings_.size()) stop("Controller: control id outside the binding list");
  return *bindings_[control];
}

const Binding& Controller::binding(ControlId control) const {
  if (control >= bindings_.size()) stop("Controller: control id outside the binding list");
  return *bindings_[control];
}

}  // namespace quillframe
