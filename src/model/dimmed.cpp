/*
 * Forwards events and checks to the wrapped binding and works out the dimmed flag afresh from the
 * model at each display.
 */
#include "model/dimmed.h"

#include <utility>

namespace quillframe {

Dimmed::Dimmed(std::unique_ptr<Binding> inner, DimRule rule, std::span<const std::uint32_t> rule_params)
    : inner_(std::move(inner)), rule_(rule) {
  // The rule finds its values by position, so the order matters: inner parameter 4 with rule
  // parameters 7 and 2 gives it the values of 4, 7, 2.
  const std::span<const std::uint32_t> own = inner_->params();
  params_.assign(own.begin(), own.end());
  params_.insert(params_.end(), rule_params.begin(), rule_params.end());
}

void Dimmed::on_event(const ControlEvent& event, Edit& edit, const Model& model) {
  inner_->on_event(event, edit, model);
}

ControlState Dimmed::display(const Model& model) const {
  ControlState state = inner_->display(model);
  std::vector<float> values;
  values.reserve(params_.size());
  for (const std::uint32_t index : params_) values.push_back(model.value(index));
  state.dimmed = rule_(values);
  return state;
}

Status Dimmed::attach(const Control& control, std::span<const ParamSpec> params) {
  return inner_->attach(control, params);
}

}  // namespace quillframe
