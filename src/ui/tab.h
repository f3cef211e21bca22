#pragma once
// Tab: a page tab, a rounded body (lighter when its page is shown) with a lamp near its right end.

#include "ui/colour.h"
#include "ui/widget.h"

namespace quillframe {

struct TabColours {
  Colour body = Colour::from_bytes(24, 24, 27);
  Colour body_selected = Colour::from_bytes(58, 58, 64);
  Colour outline = Colour::from_bytes(220, 220, 220, 90);
  Colour lamp_off = Colour::from_bytes(70, 70, 76);
  Colour lamp_on = Colour::from_bytes(255, 154, 46);
};

class Tab final : public Widget {
 public:
  explicit Tab(const TabColours& colours = {}) : colours_(colours) {}
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;
  const TabColours& colours() const { return colours_; }

 private:
  TabColours colours_;
};

}  // namespace quillframe
