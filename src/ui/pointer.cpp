/*
 * Turns pointer positions into hover changes and drags. Once a press passes the threshold it stays
 * a drag until released, reset or pressed anew, even if the pointer returns to its start.
 */
#include "ui/pointer.h"

#include <cmath>

namespace quillframe {

bool beyond(Point from, Point to, float threshold) {
  return std::hypot(double{to.x} - double{from.x}, double{to.y} - double{from.y}) > threshold;
}

std::vector<Rect> HotItem::track(std::span<const Rect> buttons, Point p) {
  std::optional<std::size_t> under;
  for (std::size_t i = 0; i < buttons.size() && !under; ++i) {
    if (buttons[i].contains(p)) under = i;
  }
  return set(under, [&](std::size_t i) { return buttons[i]; });
}

bool PressDrag::move(Point p) {
  if (!pressed_) return false;
  if (!dragging_ && beyond(pressed_->from, p, threshold_)) dragging_ = true;
  if (dragging_) at_ = p;
  return dragging_;
}

std::optional<std::size_t> PressDrag::release() {
  // Reads the item before reset() clears the press that holds it.
  const std::optional<std::size_t> dragged = dragging_ ? std::optional(pressed_->item) : std::nullopt;
  reset();
  return dragged;
}

}  // namespace quillframe
