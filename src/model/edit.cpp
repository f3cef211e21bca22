/*
 * Changes the model's values and logs each change with its source. Sets between begin and end
 * belong to one gesture, and closing a gesture opened by the Ui records its net change for undo.
 */
#include "model/edit.h"

#include <bit>
#include <cstdint>

#include "model/model.h"

namespace quillframe {
namespace {

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

}  // namespace

void Edit::begin(std::uint32_t index) {
  Gesture& gesture = model_.gestures_[model_.checked(index)];
  // A second begin leaves the first owner and start value in place.
  if (gesture.open()) return;
  gesture.start = model_.values_[index];
  gesture.owner = source_;
  model_.log_.push({EventKind::GestureBegin, source_, index, model_.values_[index]});
}

void Edit::set(std::uint32_t index, float value) {
  // Clamping comes before the comparison, so pushing on past a limit logs nothing more.
  const float clamped = model_.specs_[model_.checked(index)].clamp(value);
  float& current = model_.values_[index];
  if (same_bits(clamped, current)) return;
  current = clamped;
  model_.log_.push({EventKind::Set, source_, index, clamped});
}

void Edit::set_normalized(std::uint32_t index, float position) {
  set(index, model_.specs_[model_.checked(index)].denormalize(position));
}

void Edit::end(std::uint32_t index) {
  Gesture& gesture = model_.gestures_[model_.checked(index)];
  if (!gesture.open()) return;
  // Copied out first, because the reset below closes the gesture.
  const EditSource owner = *gesture.owner;
  gesture.owner.reset();
  const float current = model_.values_[index];
  model_.log_.push({EventKind::GestureEnd, source_, index, current});
  // What counts is who opened the gesture, not who ends it. A drag from 0.2 to 0.7 makes one
  // record; one that returns to 0.2 makes none.
  if (owner == EditSource::Ui && !same_bits(gesture.start, current)) {
    model_.history_.record({index, gesture.start, current});
  }
}

void Edit::reset(std::uint32_t index) {
  const float default_value = model_.spec(index).default_value;
  begin(index);
  set(index, default_value);
  end(index);
}

void Edit::group(std::span<const float> values) {
  model_.history_.begin_group();
  for (std::uint32_t i = 0; i < values.size(); ++i) {
    // Skipping unchanged values keeps empty gestures out of the log.
    if (same_bits(values[i], model_.value(i))) continue;
    begin(i);
    set(i, values[i]);
    end(i);
  }
  model_.history_.end_group();
}

void Edit::post(const EditorRequest& request) {
  if (requests_) requests_->post(request);
}

}  // namespace quillframe
