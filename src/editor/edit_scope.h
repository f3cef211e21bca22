#pragma once
// EditScope: one edit of the editor's own (source Ui) for as long as the scope lives. Its
// bindings' requests go to the editor's queue, and when it ends what it changed goes to the
// engine, so no caller has to remember to send it.

#include "model/edit.h"
#include "ui/control.h"
#include "ui/control_event.h"

namespace quillframe {

class EditorState;

class EditScope {
 public:
  explicit EditScope(EditorState& state);
  EditScope(const EditScope&) = delete;
  EditScope& operator=(const EditScope&) = delete;
  // Sends the edit's changes to the engine.
  ~EditScope();

  Edit& operator*() { return edit_; }
  Edit* operator->() { return &edit_; }
  // Gives a control's event to its binding as part of this edit.
  void control_event(ControlId control, const ControlEvent& event);

 private:
  EditorState& state_;
  Edit edit_;
};

}  // namespace quillframe
