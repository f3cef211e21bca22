/*
 * Turns a click into a flip of one parameter between 0 and 1 on the normalized scale. attach
 * refuses a control, skin or parameter that doesn't have two states, display reads the value from
 * the model each time it is called, and on_event writes the flipped value through Edit. The
 * binding keeps only the parameter's index, so the model alone holds the state.
 */
#include "model/param_toggle.h"

#include <string>
#include <variant>

#include "ui/skin.h"

namespace quillframe {

Status ParamToggle::attach(const Control& control, std::span<const ParamSpec> params) {
  const Result<const ParamSpec*> spec = spec_of(params, param());
  if (!spec) return fail(spec.error());
  const KindCode code = control.kind.code;
  const std::string kind(control.kind.name());
  if (code != KindCode::Toggle && code != KindCode::Button) {
    return fail("is a " + kind + " but is bound with ParamToggle, which drives toggles and buttons. Use the " +
                kind + "'s own binding");
  }
  // A control without a skin passes. With one, the layer count must be exactly two.
  if (control.skin != nullptr && control.skin->layers.size() != 2) {
    const std::string frames = std::to_string(control.skin->layers.size());
    return fail("has skin \"" + std::string(control.skin->name) + "\" of " + frames + " frames, a " + frames +
                "-way switch, but is bound with ParamToggle, which flips between two. Bind it with "
                "ParamSelector to a stepped param");
  }
  if ((*spec)->kind != ParamKind::Toggle) {
    return fail("uses ParamToggle on param \"" + std::string((*spec)->name) +
                "\", which is not a toggle. Make it ParamSpec::toggle(..)");
  }
  return {};
}

ControlState ParamToggle::display(const Model& model) const {
  ControlState state;
  state.value = model.normalized(param());
  state.steps = 2;
  return state;
}

void ParamToggle::on_event(const ControlEvent& event, Edit& edit, const Model& model) {
  if (!std::holds_alternative<ClickEvent>(event)) return;
  const std::uint32_t index = param();
  // A threshold rather than a test for equality: 0.5 goes to 0 and 0.49 goes to 1, so a value
  // between the ends still lands on an end.
  const float flipped = model.normalized(index) >= 0.5f ? 0.0f : 1.0f;
  edit.begin(index);
  edit.set_normalized(index, flipped);
  edit.end(index);
}

}  // namespace quillframe
