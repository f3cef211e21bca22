#pragma once
// SpriteFader: a fader or selector drawn from a skin. A one-layer skin is only the thumb, over
// the vector slot; otherwise layer 0 is the track, the last layer the thumb, and a middle layer
// lights the track below the thumb. A four-layer fader skin has its own dimmed thumb (layer 3)
// and no lit part while dimmed, so it draws its own dimmed look.

#include <cstddef>

#include "ui/fader.h"
#include "ui/skin_raster.h"
#include "ui/widget.h"

namespace quillframe {

class SpriteFader final : public Widget {
 public:
  SpriteFader(SharedSkin skin, bool selector_mode, const SelectorColours& colours = {});

  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;
  bool draws_dimmed() const override { return !selector_mode_ && layers_ == 4; }

 private:
  SharedSkin skin_;
  SelectorColours colours_;  // the vector slot under a one-layer skin
  bool selector_mode_;
  std::size_t layers_;
};

}  // namespace quillframe
