#pragma once
// The drag and wheel steps that knobs and selectors share. A vertical drag is one gesture that
// moves a running 0..1 position from where the value stood when it started; a wheel notch is a
// gesture and undo step of its own.

#include <cstdint>

namespace quillframe {

class Edit;
class Model;

class DragStep {
 public:
  // Drag start: opens the gesture at the parameter's current position.
  void start(std::uint32_t index, Edit& edit, const Model& model);
  // One drag step: the position falls by `fraction` of the range (a drag downwards lowers the
  // value), held to 0..1. Outside a drag, or for a fraction that is not a number, nothing.
  void step(std::uint32_t index, Edit& edit, float fraction);
  // Drag end: closes the gesture, when a drag is in progress.
  void end(std::uint32_t index, Edit& edit);

  bool active() const { return dragging_; }

 private:
  bool dragging_ = false;
  float position_ = 0;
};

// A wheel turn's direction: 1 up, -1 down, 0 for no turn (zero, or not a number).
float wheel_direction(float dy);
// One wheel notch that moves the parameter to a 0..1 position, or to a plain value.
void wheel_to_position(std::uint32_t index, Edit& edit, float position);
void wheel_to_value(std::uint32_t index, Edit& edit, float value);

}  // namespace quillframe
