/*
 * Turns drags, wheel moves and clicks on a knob into edits of one parameter. For a stepped
 * parameter attach must run first, since it stores the label count that makes the wheel move in
 * whole steps. Drags hand their start, movement and end to drag_, which carries the gesture from
 * one event to the next.
 */
#include "model/param_knob.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>


namespace quillframe {

Status ParamKnob::attach(const Control& control, std::span<const ParamSpec> params) {
  const Result<const ParamSpec*> spec = spec_of(params, param());
  if (!spec) return fail(spec.error());
  if (Status kind = control_is("ParamKnob", control, ControlKind::knob()); !kind) return kind;
  switch ((*spec)->kind) {
    case ParamKind::Continuous:
      return {};
    case ParamKind::Stepped:
      // Capped rather than wrapped: 65536 labels would otherwise become 0 steps and count as
      // continuous.
      steps_ = static_cast<std::uint16_t>(
          std::min<std::size_t>((*spec)->label_count(), std::numeric_limits<std::uint16_t>::max()));
      return {};
    case ParamKind::Toggle:
      break;
  }
  return fail("uses ParamKnob on param \"" + std::string((*spec)->name) +
              "\", which is discrete (a toggle). ParamKnob needs a continuous param; use a "
              "selector, toggle or radio control for discrete ones");
}

ControlState ParamKnob::display(const Model& model) const {
  ControlState state;
  state.value = model.normalized(param());
  state.steps = steps_;
  const bool bipolar = model.spec(param()).taper.kind == TaperKind::Bipolar;
  // A bipolar arc starts at the middle, but a parameter with two or more steps keeps 0.
  state.origin = bipolar && continuous() ? 0.5f : 0.0f;
  return state;
}

void ParamKnob::on_event(const ControlEvent& event, Edit& edit, const Model& model) {
  const std::uint32_t index = param();
  const auto factor = [this](const Modifiers& m) { return m.shift ? feel_.fine : 1.0f; };
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, ClickEvent>) {
          if (e.count > 1 || e.modifiers.meta) edit.reset(index);
        } else if constexpr (std::is_same_v<E, DragStartEvent>) {
          drag_.start(index, edit, model);
        } else if constexpr (std::is_same_v<E, DragEvent>) {
          // With travel 200, a 50 pixel move is 0.25 of the range; shift at 0.1 makes it 0.025.
          drag_.step(index, edit, e.delta.dy / feel_.travel * factor(e.modifiers));
        } else if constexpr (std::is_same_v<E, DragEndEvent>) {
          drag_.end(index, edit);
        } else if constexpr (std::is_same_v<E, WheelEvent>) {
          const float dy = e.delta.dy;
          const float direction = wheel_direction(dy);
          if (direction == 0) return;
          if (continuous()) {
            // Here the size of dy counts: 3 units at 0.01 move the position by 0.03.
            wheel_to_position(index, edit, model.normalized(index) + dy * (factor(e.modifiers) * feel_.wheel));
          } else {
            // Plain values of neighbouring steps are 1 apart, so only the direction is added;
            // shift plays no part.
            wheel_to_value(index, edit, model.value(index) + direction);
          }
        }
      },
      event);
}

}  // namespace quillframe
