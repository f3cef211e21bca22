#pragma once
// SpriteKnob: a knob drawn from a skin. With a ridge period, a still view of the body chosen by
// the angle modulo the period under layer 0 turned by the angle; without one, either a film
// strip (one layer per position) or a still body under a turning layer 1.

#include "ui/skin_raster.h"
#include "ui/widget.h"

namespace quillframe {

class SpriteKnob final : public Widget {
 public:
  // Sweep and period are the skin's.
  explicit SpriteKnob(SharedSkin skin);

  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;

  // The body view under the indicator for a value: k = round(f / period x (n - 1)) mod (n - 1)
  // + 1, with f the angle (v - 0.5) x sweep taken modulo the period into 0..period.
  static std::size_t ridge_frame(float v, float sweep, float period, std::size_t layers);

 private:
  SharedSkin skin_;
  float sweep_;
  float period_;
};

}  // namespace quillframe
