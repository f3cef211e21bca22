/*
 * Turns drags and wheel notches into edits, with a begin and an end around the sets so that each
 * drag or notch is one gesture.
 */
#include "model/drag_step.h"

#include <cmath>

#include "base/numeric.h"
#include "model/edit.h"
#include "model/model.h"

namespace quillframe {

void DragStep::start(std::uint32_t index, Edit& edit, const Model& model) {
  edit.begin(index);
  dragging_ = true;
  position_ = model.normalized(index);
}

void DragStep::step(std::uint32_t index, Edit& edit, float fraction) {
  if (!dragging_ || std::isnan(fraction)) return;
  // The position is kept here, not read back from the model, so small steps add up even if the
  // stored value is rounded. From 0.95, a fraction of -0.1 gives 1.05, held to 1.
  position_ = nan_clamp(position_ - fraction, 0.0f, 1.0f);
  edit.set_normalized(index, position_);
}

void DragStep::end(std::uint32_t index, Edit& edit) {
  if (!dragging_) return;
  dragging_ = false;
  edit.end(index);
}

float wheel_direction(float dy) {
  if (dy > 0) return 1.0f;
  if (dy < 0) return -1.0f;
  return 0.0f;
}

void wheel_to_position(std::uint32_t index, Edit& edit, float position) {
  edit.begin(index);
  edit.set_normalized(index, position);
  edit.end(index);
}

void wheel_to_value(std::uint32_t index, Edit& edit, float value) {
  edit.begin(index);
  edit.set(index, value);
  edit.end(index);
}

}  // namespace quillframe
