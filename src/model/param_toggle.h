#pragma once
// ParamToggle: a two-position parameter on a toggle or a button; every click flips it once.

#include <array>
#include <cstdint>

#include "model/binding.h"

namespace quillframe {

class ParamToggle final : public Binding {
 public:
  explicit ParamToggle(std::uint32_t param) : param_{param} {}

  void on_event(const ControlEvent& event, Edit& edit, const Model& model) override;
  ControlState display(const Model& model) const override;
  std::span<const std::uint32_t> params() const override { return param_; }
  Status attach(const Control& control, std::span<const ParamSpec> params) override;

  std::uint32_t param() const { return param_[0]; }

 private:
  std::array<std::uint32_t, 1> param_;
};

}  // namespace quillframe
