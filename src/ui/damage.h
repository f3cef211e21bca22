#pragma once
// Damage: the rectangles of the frame that must be redrawn. Every rect is clipped to the frame,
// and none is contained in another: nested damage collapses as it is added.

#include <cstdint>
#include <span>
#include <vector>

#include "ui/density.h"
#include "ui/geom.h"

namespace quillframe {

class Damage {
 public:
  explicit Damage(PixelSize frame) : frame_(frame) {}

  // A new frame size; the pending rects are replaced by the whole frame.
  void resize(PixelSize frame);

  // Clips r to the frame and adds it unless a pending rect contains it; pending rects that it
  // contains go. Overlapping rects that are not nested are both kept.
  void add(const PixelRect& r);
  // The single rect (0, 0, frame width, frame height).
  void add_all();
  // Replaces the pending rects that intersect `area` by their bounding box when there are two
  // or more of them; gives whether it did.
  bool merge_under(const PixelRect& area);

  std::span<const PixelRect> rects() const { return rects_; }
  bool empty() const { return rects_.empty(); }
  // Moves the pending rects into `into` (replacing its content); none are pending afterwards.
  void take(std::vector<PixelRect>& into);

  // Tells apart two states of the pending list: h = h * 31 + (x ^ y << 16 ^ w << 32 ^ h << 48)
  // per rect, wrapping, with x and y sign-extended.
  std::uint64_t fingerprint() const;

  PixelRect frame() const;

 private:
  PixelSize frame_;
  std::vector<PixelRect> rects_;
};

}  // namespace quillframe
