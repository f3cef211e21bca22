/*
 * Lets a selector or a toggle control pick one step of a stepped parameter. A press only remembers
 * the position under the pointer; the click that follows applies it as one gesture, while a drag
 * start discards it. attach supplies the step count and geometry from which positions and wheel
 * moves are worked out, so it must run first.
 */
#include "model/param_selector.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>

#include "ui/fader_geometry.h"
#include "ui/skin.h"

namespace quillframe {

Status ParamSelector::attach(const Control& control, std::span<const ParamSpec> params) {
  const Result<const ParamSpec*> spec = spec_of(params, param());
  if (!spec) return fail(spec.error());
  // A toggle control is let through as well, so the selector check applies only to the others; the
  // parameter must be stepped either way.
  const bool toggle = control.kind.code == KindCode::Toggle;
  if (!toggle) {
    if (Status kind = control_is("ParamSelector", control, ControlKind::selector()); !kind) return kind;
  }
  const ParamSpec& p = **spec;
  if (p.kind != ParamKind::Stepped) {
    return fail("uses ParamSelector on param \"" + std::string(p.name) +
                "\", which is not stepped. Make it ParamSpec::stepped(..), or use a fader for a continuous param");
  }
  const std::size_t positions = p.label_count();
  // A toggle without a skin has no frames to count, so it passes.
  if (toggle && control.skin != nullptr && control.skin->layers.size() != positions) {
    return fail("is a toggle with skin \"" + std::string(control.skin->name) + "\" of " +
                std::to_string(control.skin->layers.size()) + " frames, but param \"" + std::string(p.name) +
                "\" has " + std::to_string(positions) +
                " positions. Give the skin one frame per position, foot first (down, middle, up)");
  }
  steps_ = static_cast<std::uint16_t>(std::min<std::size_t>(positions, std::numeric_limits<std::uint16_t>::max()));
  rect_ = control.rect;
  thumb_ = FaderGeometry::thumb(rect_);
  has_geometry_ = true;
  return {};
}

ControlState ParamSelector::display(const Model& model) const {
  ControlState state;
  state.value = model.normalized(param());
  state.steps = steps_;
  return state;
}

float ParamSelector::travel() const { return FaderGeometry::travel(rect_, thumb_); }

void ParamSelector::on_event(const ControlEvent& event, Edit& edit, const Model& model) {
  const std::uint32_t index = param();
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, PressEvent>) {
          if (!(e.button == MouseButton::left())) return;
          // Without geometry no position can be worked out, so a plain click then has nothing to
          // apply.
          pending_ = has_geometry_;
          if (has_geometry_) pending_position_ = FaderGeometry::value_at(rect_, thumb_, e.position.y);
        } else if constexpr (std::is_same_v<E, ClickEvent>) {
          // Tested before pending_, because the press ahead of a meta click may have set it too,
          // and the reset must win over the remembered position.
          if (e.modifiers.meta) {
            pending_ = false;
            edit.reset(index);
          } else if (pending_) {
            pending_ = false;
            edit.begin(index);
            // On a linear 4-step parameter, position 0.6 denormalizes to 1.8 and rounds to step 2.
            edit.set_normalized(index, pending_position_);
            edit.end(index);
          }
        } else if constexpr (std::is_same_v<E, DragStartEvent>) {
          pending_ = false;
          drag_.start(index, edit, model);
        } else if constexpr (std::is_same_v<E, DragEvent>) {
          if (has_geometry_) drag_.step(index, edit, e.delta.dy / travel());
        } else if constexpr (std::is_same_v<E, DragEndEvent>) {
          drag_.end(index, edit);
        } else if constexpr (std::is_same_v<E, WheelEvent>) {
          const float direction = wheel_direction(e.delta.dy);
          // A single step leaves nowhere to go and would make the divisor below 0.
          if (direction == 0 || steps_ < 2) return;
          // On a linear taper neighbouring steps lie 1 / (steps - 1) apart: with 4 steps, one move
          // up from step 1 gives 0.333 + 0.333, the position of step 2.
          wheel_to_position(index, edit, model.normalized(index) + direction / static_cast<float>(steps_ - 1));
        }
      },
      event);
}

}  // namespace quillframe
