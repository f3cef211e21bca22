#pragma once
// ParamKnob: a continuous or stepped parameter on a knob. A vertical drag moves the value
// (upwards raises it), the wheel nudges it, a double or command click resets it.

#include <array>
#include <cstdint>

#include "model/binding.h"
#include "model/drag_step.h"

namespace quillframe {

struct KnobFeel {
  float travel = 200;   // vertical drag, in logical pixels, that covers the whole range
  float fine = 0.1f;    // factor on drag and wheel movement while shift is held
  float wheel = 0.01f;  // change of 0..1 position per unit of wheel delta
};

class ParamKnob final : public Binding {
 public:
  ParamKnob(std::uint32_t param, KnobFeel feel) : param_{param}, feel_(feel) {}

  void on_event(const ControlEvent& event, Edit& edit, const Model& model) override;
  ControlState display(const Model& model) const override;
  std::span<const std::uint32_t> params() const override { return param_; }
  Status attach(const Control& control, std::span<const ParamSpec> params) override;

  std::uint32_t param() const { return param_[0]; }
  // 0 for a continuous parameter, else its label count; set by attach.
  std::uint16_t steps() const { return steps_; }
  bool dragging() const { return drag_.active(); }

 private:
  bool continuous() const { return steps_ <= 1; }

  std::array<std::uint32_t, 1> param_;
  KnobFeel feel_;
  std::uint16_t steps_ = 0;
  DragStep drag_;
};

}  // namespace quillframe
