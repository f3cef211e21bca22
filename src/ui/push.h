#pragma once
// Push: an action control, an invisible hot spot on the faceplate that only lightens while the
// pointer is on it or presses it.

#include "ui/colour.h"
#include "ui/widget.h"

namespace quillframe {

struct PushColours {
  Colour hovered = Colour::from_bytes(255, 255, 255, 22);
  Colour pressed = Colour::from_bytes(255, 255, 255, 48);
};

class Push final : public Widget {
 public:
  explicit Push(const PushColours& colours = {}) : colours_(colours) {}
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;
  const PushColours& colours() const { return colours_; }

 private:
  PushColours colours_;
};

}  // namespace quillframe
