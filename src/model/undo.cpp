/*
 * Keeps two histories that hand steps to each other: take_undo moves one to redo_, take_redo moves
 * it back. While a group is open, record adds to it and leaves both histories alone until
 * end_group.
 */
#include "model/undo.h"

#include <utility>

namespace quillframe {

void UndoStack::push(UndoStep step) {
  redo_.clear();
  undo_.push_back(std::move(step));
  while (undo_.size() > limit_) undo_.pop_front();
}

void UndoStack::begin_group() {
  if (!group_) group_.emplace();
}

void UndoStack::end_group() {
  if (!group_) return;
  UndoStep step = std::move(*group_);
  // Moving the content out leaves the optional engaged, so this reset is what closes the group.
  group_.reset();
  if (!step.empty()) push(std::move(step));
}

void UndoStack::record(const Change& change) {
  if (group_) {
    group_->push_back(change);
  } else {
    push(UndoStep{change});
  }
}

std::optional<UndoStep> UndoStack::take_undo() {
  if (undo_.empty()) return std::nullopt;
  UndoStep step = std::move(undo_.back());
  undo_.pop_back();
  redo_.push_back(step);
  return step;
}

std::optional<UndoStep> UndoStack::take_redo() {
  if (redo_.empty()) return std::nullopt;
  UndoStep step = std::move(redo_.back());
  redo_.pop_back();
  undo_.push_back(step);
  return step;
}

void UndoStack::clear() {
  undo_.clear();
  redo_.clear();
}

}  // namespace quillframe
