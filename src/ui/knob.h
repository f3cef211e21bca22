#pragma once
// Knob: the vector rotary control, a 270-degree track with the value's arc from its origin, a
// cap and a pointer.

#include <vector>

#include "ui/colour.h"
#include "ui/widget.h"

namespace quillframe {

struct KnobColours {
  Colour track = Colour::from_bytes(70, 70, 74);
  Colour value = Colour::from_bytes(255, 154, 46);
  Colour cap = Colour::from_bytes(38, 38, 42);
  Colour cap_hot = Colour::from_bytes(52, 52, 58);  // hovered or pressed
  Colour pointer = Colour::from_bytes(236, 236, 236);
};

class Knob final : public Widget {
 public:
  explicit Knob(const KnobColours& colours = {}) : colours_(colours) {}

  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;

  // The polyline of a circular arc from `start` to `end` (degrees clockwise from 12 o'clock:
  // angle a lies at (cx + r sin a, cy - r cos a)), in 2 to 512 segments of about 3 pixels on
  // screen at `scale_length` pixels per logical unit.
  static std::vector<Point> arc(Point centre, float radius, float start, float end, float scale_length);

  const KnobColours& colours() const { return colours_; }

 private:
  KnobColours colours_;
};

}  // namespace quillframe
