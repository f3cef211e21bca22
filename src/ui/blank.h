#pragma once
// Blank: a canvas control's widget when nothing else paints it; draws nothing.

#include "ui/widget.h"

namespace quillframe {

class Blank final : public Widget {
 public:
  void draw(Pixmap&, const Rect&, const Transform&, const ControlState&) override {}
};

}  // namespace quillframe
