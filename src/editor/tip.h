#pragma once
// Tip: the tooltip, one line of text in a rounded box hung 4 pixels under the control it
// describes (above it when there is no room below), kept 2 pixels inside the faceplate. Its
// geometry is fixed when it is made; the view makes a new one when its text, control or scale
// changes.

#include <string>

#include "ui/geom.h"
#include "ui/lettering.h"
#include "ui/overlay.h"

namespace quillframe {

class Tip final : public Overlay {
 public:
  static constexpr float TEXT_SIZE = 11;

  // `anchor` is the described control's rect, `bounds` the faceplate size, `scale` the display
  // scale the text is measured at.
  Tip(std::string text, const Rect& anchor, const Lettering& lettering, Size bounds, float scale);

  // A tip-like label centred near the bottom of the faceplate, for texts that belong to no
  // control (the flash of a preset operation on a faceplate without a preset field).
  static Tip flash(std::string text, const Lettering& lettering, Size bounds, float scale);

  Rect rect() const override { return rect_; }
  void draw(Pixmap& target, const Transform& transform) override;

  const std::string& text() const { return text_; }
  Point pen() const { return pen_; }

 private:
  struct Placement {
    Rect rect;
    float ascent = 0;
  };
  static Placement under(const std::string& text, const Rect& anchor, const Lettering& lettering, Size bounds,
                         float scale);
  static Placement near_bottom(const std::string& text, const Lettering& lettering, Size bounds, float scale);
  // The text is taken by reference so that it is measured before it moves in.
  Tip(std::string&& text, const Lettering& lettering, const Placement& placement);

  std::string text_;
  const Lettering* lettering_;
  Rect rect_;
  Point pen_;
};

}  // namespace quillframe
