#pragma once
// A binding for editor tests that takes any control and does nothing: a preset control whose
// requests the test posts itself.

#include "model/binding.h"

namespace quillframe::testing {

class InertBinding final : public Binding {
 public:
  void on_event(const ControlEvent&, Edit&, const Model&) override {}
  ControlState display(const Model&) const override { return {}; }
  std::span<const std::uint32_t> params() const override { return {}; }
  Status attach(const Control&, std::span<const ParamSpec>) override { return {}; }
};

}  // namespace quillframe::testing
