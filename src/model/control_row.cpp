/*
 * Builds live bindings from constant rows: the kind picks the class, and a dim rule wraps the
 * result in Dimmed. Row order is kept, and controls_of numbers controls the same way, so a
 * control's id is also the index of its binding.
 */
#include "model/control_row.h"

#include "model/param_selector.h"
#include "model/param_toggle.h"
#include "model/unbound.h"

namespace quillframe {
namespace {

std::unique_ptr<Binding> undimmed(const BindingRow& row) {
  switch (row.kind) {
    case BindingRow::Kind::Knob:
      return std::make_unique<ParamKnob>(row.param, row.feel);
    case BindingRow::Kind::Toggle:
      return std::make_unique<ParamToggle>(row.param);
    case BindingRow::Kind::Selector:
      return std::make_unique<ParamSelector>(row.param);
    case BindingRow::Kind::Unbound:
      break;
  }
  // Placed after the switch so that a kind outside the enum also yields a binding, not a null
  // pointer.
  return std::make_unique<Unbound>();
}

}  // namespace

std::unique_ptr<Binding> make_binding(const BindingRow& row) {
  std::unique_ptr<Binding> binding = undimmed(row);
  if (!row.dim_rule) return binding;
  return std::make_unique<Dimmed>(std::move(binding), row.dim_rule, row.dim_reads);
}

std::vector<std::unique_ptr<Binding>> bindings_of(std::span<const ControlRow> rows) {
  std::vector<std::unique_ptr<Binding>> bindings;
  bindings.reserve(rows.size());
  for (const ControlRow& row : rows) bindings.push_back(make_binding(row.binding));
  return bindings;
}

}  // namespace quillframe
