#pragma once
// UndoStack: the user's changes as undo steps, newest last, with the steps undone so far kept
// for redo, and an optional open group that gathers several changes into one step.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace quillframe {

// One undoable change of one parameter.
struct Change {
  std::uint32_t index = 0;
  float before = 0;
  float after = 0;

  friend constexpr bool operator==(const Change&, const Change&) = default;
};

// The changes undone or redone together, in the order they were made.
using UndoStep = std::vector<Change>;

class UndoStack {
 public:
  static constexpr std::size_t LIMIT = 100;

  explicit UndoStack(std::size_t limit = LIMIT) : limit_(limit) {}

  // A new user step: the redo list is emptied and the oldest steps beyond the limit dropped.
  void push(UndoStep step);

  // Opens an empty group unless one is open already.
  void begin_group();
  // Closes the open group and pushes it as one step unless it is empty.
  void end_group();
  bool group_open() const { return group_.has_value(); }

  // Adds a change to the open group, or pushes it as a step of its own.
  void record(const Change& change);

  // Moves the newest step to the redo list and gives it; nothing when there is none.
  std::optional<UndoStep> take_undo();
  // Moves the most recently undone step back to the undo queue and gives it. The redo list is
  // not cleared and the limit not applied here.
  std::optional<UndoStep> take_redo();

  // Forgets every undo and redo step; an open group stays open.
  void clear();

  const std::deque<UndoStep>& undo_steps() const { return undo_; }
  const std::vector<UndoStep>& redo_steps() const { return redo_; }
  std::size_t limit() const { return limit_; }

 private:
  std::deque<UndoStep> undo_;
  std::vector<UndoStep> redo_;
  std::optional<UndoStep> group_;
  std::size_t limit_;
};

}  // namespace quillframe
