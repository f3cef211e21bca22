#pragma once
// Model: the editor's copy of every parameter's plain value, with the per-parameter gestures,
// the event log and the undo history. Changed only through an Edit; main thread only.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/edit.h"
#include "model/edit_source.h"
#include "model/event_log.h"
#include "model/param.h"
#include "model/undo.h"

namespace quillframe {

// A parameter's gesture: open while a user drag (or a one-shot edit) is in progress.
struct Gesture {
  float start = 0;                   // the value when the gesture began
  std::optional<EditSource> owner;   // who opened it; nothing while idle

  bool open() const { return owner.has_value(); }
};

class Model {
 public:
  // Every value starts at its parameter's default, clamped; the table is referenced, never copied.
  explicit Model(std::span<const ParamSpec> specs);

  std::span<const ParamSpec> specs() const { return specs_; }
  std::size_t size() const { return values_.size(); }

  // The ParamSpec, plain value and 0..1 position of a parameter. An index outside the table stops
  // the program.
  const ParamSpec& spec(std::uint32_t index) const;
  float value(std::uint32_t index) const;
  float normalized(std::uint32_t index) const;
  std::span<const float> values() const { return values_; }

  const Gesture& gesture(std::uint32_t index) const;
  bool any_gesture_open() const;
  // Every open gesture starts again from the current value, so that a load from the host is not
  // recorded as part of a user's drag.
  void restart_open_gestures();

  // An edit made on behalf of the given source; make it on the spot and drop it right after.
  Edit edit(EditSource source) { return Edit(*this, source); }

  // Undo and redo the newest step; refused (false) while a gesture is open or when there is
  // nothing to undo or redo.
  bool undo();
  bool redo();
  // Applies one value as a complete History gesture.
  void replay(std::uint32_t index, float value);

  EventLog& log() { return log_; }
  const EventLog& log() const { return log_; }
  UndoStack& history() { return history_; }
  const UndoStack& history() const { return history_; }

 private:
  friend class Edit;

  std::uint32_t checked(std::uint32_t index) const;

  std::span<const ParamSpec> specs_;
  std::vector<float> values_;
  std::vector<Gesture> gestures_;
  EventLog log_;
  UndoStack history_;
};

}  // namespace quillframe
