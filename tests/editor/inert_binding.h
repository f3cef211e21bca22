#pragma once
// Bindings for editor tests that draw nothing and bind no parameter: `InertBinding` takes any
// control and does nothing (a preset control whose requests the test posts itself);
// `ControlBinding` keeps its control's id for a subclass that reacts to events.

#include "model/binding.h"

namespace quillframe::testing {

class ControlBinding : public Binding {
 public:
  ControlState display(const Model&) const override { return {}; }
  std::span<const std::uint32_t> params() const override { return {}; }
  Status attach(const Control& control, std::span<const ParamSpec>) override {
    control_ = control.id;
    return {};
  }

 protected:
  ControlId control() const { return control_; }

 private:
  ControlId control_ = 0;
};

class InertBinding final : public ControlBinding {
 public:
  void on_event(const ControlEvent&, Edit&, const Model&) override {}
};

}  // namespace quillframe::testing
