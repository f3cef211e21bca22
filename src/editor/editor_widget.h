#pragma once
// EditorWidget: a control's drawing that reads the editor state (live meters and scopes, the
// preset field, a product's own views). The view asks it to update from the state and damages
// the control when it reports a change; it draws like any widget.

#include "ui/control_state.h"
#include "ui/geom.h"
#include "ui/pixmap.h"
#include "ui/transform.h"

namespace quillframe {

class EditorState;

class EditorWidget {
 public:
  virtual ~EditorWidget() = default;

  // Refreshes the widget's own copy of what it shows; true when that changed.
  virtual bool update(const EditorState& state) = 0;
  // Draws the control into the target through the transform from logical coordinates.
  virtual void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) = 0;
};

}  // namespace quillframe
