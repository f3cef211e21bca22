#pragma once
// Unbound: the binding of a control that only shows things (a scope, a meter, a canvas).

#include "model/binding.h"

namespace quillframe {

class Unbound final : public Binding {
 public:
  void on_event(const ControlEvent&, Edit&, const Model&) override {}
  ControlState display(const Model&) const override { return {}; }
  std::span<const std::uint32_t> params() const override { return {}; }
  Status attach(const Control& control, std::span<const ParamSpec> params) override;
};

}  // namespace quillframe
