/*
 * Keeps values and gestures side by side, both indexed like the spec table. Undo and redo take a
 * step from the history and replay each change as a complete gesture of source History. Reads by
 * index go through checked first, which stops the program on an index past the end.
 */
#include "model/model.h"

#include <algorithm>
#include <utility>

#include "base/diagnostic.h"

namespace quillframe {

Model::Model(std::span<const ParamSpec> specs) : specs_(specs), gestures_(specs.size()) {
  values_.reserve(specs.size());
  for (const ParamSpec& spec : specs) values_.push_back(spec.clamp(spec.default_value));
}

std::uint32_t Model::checked(std::uint32_t index) const {
  if (index >= values_.size()) stop("Model: parameter index outside the table");
  return index;
}

const ParamSpec& Model::spec(std::uint32_t index) const { return specs_[checked(index)]; }

float Model::value(std::uint32_t index) const { return values_[checked(index)]; }

float Model::normalized(std::uint32_t index) const { return spec(index).normalize(values_[index]); }

const Gesture& Model::gesture(std::uint32_t index) const { return gestures_[checked(index)]; }

bool Model::any_gesture_open() const {
  return std::any_of(gestures_.begin(), gestures_.end(), [](const Gesture& g) { return g.open(); });
}

void Model::restart_open_gestures() {
  for (std::size_t i = 0; i < gestures_.size(); ++i) {
    // The owner stays, so the gesture remains open and only its start moves.
    if (gestures_[i].open()) gestures_[i].start = values_[i];
  }
}

bool Model::undo() {
  // Asked before take_undo, so a refused call leaves the history as it was.
  if (any_gesture_open()) return false;
  const std::optional<UndoStep> step = history_.take_undo();
  if (!step) return false;
  // Newest change first: if a step held 1 to 2 and then 2 to 3 for one parameter, the value must
  // end at 1.
  for (auto change = step->rbegin(); change != step->rend(); ++change) {
    replay(change->index, change->before);
  }
  return true;
}

bool Model::redo() {
  if (any_gesture_open()) return false;
  const std::optional<UndoStep> step = history_.take_redo();
  if (!step) return false;
  for (const Change& change : *step) replay(change.index, change.after);
  return true;
}

void Model::replay(std::uint32_t index, float value) {
  Edit edit(*this, EditSource::History);
  edit.begin(index);
  edit.set(index, value);
  edit.end(index);
}

}  // namespace quillframe
