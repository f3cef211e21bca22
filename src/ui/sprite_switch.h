#pragma once
// SpriteSwitch and SpriteTab: switches and tabs drawn from a skin by showing one of its layers.

#include <cstddef>

#include "ui/skin_raster.h"
#include "ui/widget.h"

namespace quillframe {

// Layer 0 off and layer 1 on for one or two layers; with more, one layer per position spread
// evenly over the values (a three-layer skin shows layers 0, 1, 2 at 0, 0.5, 1).
class SpriteSwitch final : public Widget {
 public:
  explicit SpriteSwitch(SharedSkin skin) : skin_(std::move(skin)) {}
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;
  static std::size_t frame(float v, std::size_t layers);

 private:
  SharedSkin skin_;
};

// With fewer than four layers, layer 1 when selected and 0 otherwise; with four or more,
// 2 x selected + (1 when the value is on).
class SpriteTab final : public Widget {
 public:
  explicit SpriteTab(SharedSkin skin) : skin_(std::move(skin)) {}
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;
  static std::size_t frame(const ControlState& state, float v, std::size_t layers);

 private:
  SharedSkin skin_;
};

}  // namespace quillframe
