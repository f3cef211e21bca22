#pragma once
// ParamSelector: a stepped parameter on a selector or a multi-position switch. A press picks the
// position under the pointer and the click that follows commits it; drags and the wheel move
// through the positions.

#include <array>
#include <cstdint>

#include "model/binding.h"
#include "model/drag_step.h"
#include "ui/geom.h"

namespace quillframe {

class ParamSelector final : public Binding {
 public:
  explicit ParamSelector(std::uint32_t param) : param_{param} {}

  void on_event(const ControlEvent& event, Edit& edit, const Model& model) override;
  ControlState display(const Model& model) const override;
  std::span<const std::uint32_t> params() const override { return param_; }
  Status attach(const Control& control, std::span<const ParamSpec> params) override;

  std::uint32_t param() const { return param_[0]; }
  std::uint16_t steps() const { return steps_; }
  bool pending() const { return pending_; }

 private:
  float travel() const;

  std::array<std::uint32_t, 1> param_;
  bool has_geometry_ = false;
  Rect rect_;
  float thumb_ = 0;  // the fader thumb's height in the rect
  DragStep drag_;
  bool pending_ = false;
  float pending_position_ = 0;
  std::uint16_t steps_ = 0;
};

}  // namespace quillframe
