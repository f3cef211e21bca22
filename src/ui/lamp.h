#pragma once
// Lamp: a button or radio drawn as a rounded light, lit when its value is on.

#include "ui/colour.h"
#include "ui/widget.h"

namespace quillframe {

struct LampColours {
  Colour off = Colour::from_bytes(70, 70, 76);
  Colour hot = Colour::from_bytes(88, 88, 96);  // off, hovered or pressed
  Colour on = Colour::from_bytes(255, 154, 46);
};

class Lamp final : public Widget {
 public:
  explicit Lamp(const LampColours& colours = {}) : colours_(colours) {}
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;
  const LampColours& colours() const { return colours_; }

 private:
  LampColours colours_;
};

}  // namespace quillframe
