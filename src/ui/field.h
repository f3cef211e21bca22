#pragma once
// Field: the box of a drop-down or preset control, outlined one physical pixel wide, with a
// chevron at its right end. Its text is drawn over it by an editor widget.

#include "ui/colour.h"
#include "ui/widget.h"

namespace quillframe {

struct FieldColours {
  Colour body = Colour::from_bytes(24, 24, 27);
  Colour body_hot = Colour::from_bytes(36, 36, 40);  // hovered or pressed
  Colour outline = Colour::from_bytes(220, 220, 220, 90);
  Colour chevron = Colour::from_bytes(237, 237, 237);
};

class Field final : public Widget {
 public:
  explicit Field(const FieldColours& colours = {}) : colours_(colours) {}
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;
  const FieldColours& colours() const { return colours_; }

 private:
  FieldColours colours_;
};

}  // namespace quillframe
