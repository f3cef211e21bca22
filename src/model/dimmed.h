#pragma once
// Dimmed: any binding plus a rule that greys its control out. The control behaves exactly as
// the inner binding's and stays fully operable while dimmed; only its drawing changes.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/binding.h"

namespace quillframe {

// True when the control is to be drawn dimmed. It is given the values of the Dimmed binding's
// listed parameters, in list order: the inner binding's parameters, then those the rule reads.
using DimRule = bool (*)(std::span<const float> listed_values);

class Dimmed final : public Binding {
 public:
  Dimmed(std::unique_ptr<Binding> inner, DimRule rule, std::span<const std::uint32_t> rule_params);

  void on_event(const ControlEvent& event, Edit& edit, const Model& model) override;
  ControlState display(const Model& model) const override;
  std::span<const std::uint32_t> params() const override { return params_; }
  Status attach(const Control& control, std::span<const ParamSpec> params) override;

  const Binding& inner() const { return *inner_; }

 private:
  std::unique_ptr<Binding> inner_;
  DimRule rule_;
  std::vector<std::uint32_t> params_;
};

}  // namespace quillframe
