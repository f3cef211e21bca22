#pragma once
// DropDownField: the widget of a drop-down control, the field box with the bound parameter's
// current choice written in it, clipped short of the chevron. A parameter's choices are its
// step labels, a toggle's pair of labels ("Off" and "On" without one), none when continuous.

#include <optional>
#include <span>
#include <string_view>

#include "model/param.h"
#include "ui/lettering.h"
#include "ui/widget.h"

namespace quillframe {

std::span<const std::string_view> choices_of(const ParamSpec& spec);

class DropDownField final : public Widget {
 public:
  static constexpr float TEXT_SIZE = 11;

  DropDownField(std::span<const std::string_view> labels, const Lettering& lettering)
      : labels_(labels), lettering_(&lettering) {}

  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;

  // The label shown for a state: the normalised value over the steps, to the nearest step;
  // none when that step has no label.
  static std::optional<std::size_t> shown_choice(const ControlState& state, std::size_t labels);

 private:
  std::span<const std::string_view> labels_;
  const Lettering* lettering_;
};

}  // namespace quillframe
