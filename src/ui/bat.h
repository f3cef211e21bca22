#pragma once
// Bat: a lever switch seen from the front, a round base with the lever up or down, or a dot
// for the middle position of a three-way switch.

#include "ui/colour.h"
#include "ui/widget.h"

namespace quillframe {

struct BatColours {
  Colour body = Colour::from_bytes(70, 70, 74);
  Colour lever = Colour::from_bytes(236, 236, 236);
  Colour lever_pressed = Colour::from_bytes(255, 154, 46);
};

class Bat final : public Widget {
 public:
  explicit Bat(const BatColours& colours = {}) : colours_(colours) {}
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;
  const BatColours& colours() const { return colours_; }

 private:
  BatColours colours_;
};

}  // namespace quillframe
