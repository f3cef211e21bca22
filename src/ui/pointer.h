#pragma once
// The pointer behaviours the faceplate's recogniser and the panels share: when a press has
// travelled far enough to be a drag, which of a few buttons or rows the pointer is over, and a
// press on something draggable that turns into a drag of it.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "ui/geom.h"

namespace quillframe {

// How far, in logical pixels, a press on a control must travel (strictly beyond) to be a drag.
inline constexpr float DRAG_THRESHOLD = 3;
// The same for a press on a list row that the release would choose: a row moves only after a
// little more travel, so that a slightly shaky click still chooses it.
inline constexpr float ROW_DRAG_THRESHOLD = 4;

// Whether the pointer at `to` has travelled strictly beyond `threshold` from `from`; computed
// in double so that far-apart finite points cannot overflow.
bool beyond(Point from, Point to, float threshold);

// Which of a panel's buttons (or rows) the pointer is over, to draw it hot.
class HotItem {
 public:
  std::optional<std::size_t> hot() const { return hot_; }
  bool is_hot(std::size_t item) const { return hot_ == item; }

  // Makes `now` the hot item; gives the rects whose look changed: the one it left, then the
  // one it entered (none when it stayed).
  template <class RectOf>
  std::vector<Rect> set(std::optional<std::size_t> now, RectOf rect_of) {
    std::vector<Rect> changed;
    if (now == hot_) return changed;
    if (hot_) changed.push_back(rect_of(*hot_));
    if (now) changed.push_back(rect_of(*now));
    hot_ = now;
    return changed;
  }
  // The same for the first of these buttons under the pointer.
  std::vector<Rect> track(std::span<const Rect> buttons, Point p);

 private:
  std::optional<std::size_t> hot_;
};

// A press on an item that becomes a drag of it once the pointer travels beyond the threshold.
class PressDrag {
 public:
  explicit PressDrag(float threshold) : threshold_(threshold) {}

  void press(std::size_t item, Point at) { pressed_ = Pressed{item, at}, dragging_ = false; }
  // Follows the pointer; true while the item is being dragged.
  bool move(Point p);
  // Forgets the press; the item dragged, if it was.
  std::optional<std::size_t> release();
  void reset() { pressed_.reset(), dragging_ = false; }

  bool dragging() const { return dragging_; }
  // While dragging: the item and where the pointer is.
  std::size_t item() const { return pressed_ ? pressed_->item : 0; }
  Point at() const { return at_; }

 private:
  struct Pressed {
    std::size_t item = 0;
    Point from;
  };
  float threshold_;
  std::optional<Pressed> pressed_;
  bool dragging_ = false;
  Point at_;
};

}  // namespace quillframe
