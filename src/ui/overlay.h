#pragma once
// Overlay: something drawn above every control (a tooltip, an open panel), in logical pixels.

#include <optional>

#include "ui/geom.h"
#include "ui/pixmap.h"
#include "ui/transform.h"

namespace quillframe {

class Overlay {
 public:
  virtual ~Overlay() = default;

  // Everything the overlay draws lies inside this rect.
  virtual Rect rect() const = 0;
  virtual void draw(Pixmap& target, const Transform& transform) = 0;
  // A rect the overlay covers completely with opaque pixels, if any; controls entirely under it
  // are not redrawn.
  virtual std::optional<Rect> opaque() const { return std::nullopt; }
};

}  // namespace quillframe
