/*
 * Copies the editor's scope window into the scope that draws it whenever the window's counter
 * differs from the one last copied.
 */
#include "editor/live_scope.h"

#include "base/diagnostic.h"
#include "editor/editor_state.h"

namespace quillframe {

LiveScope::LiveScope(const EditorState& state) : scope_(state.live().scope_style) {}

bool LiveScope::update(const EditorState& state) {
  const Live& live = state.live();
  // The empty initial copied_ makes the first update copy and report a change, even with the
  // counter at 0 and no samples yet.
  if (copied_ == live.scope_updates) return false;

  const auto samples = scope_.samples().try_borrow();
  if (!samples) stop("a scope's samples are in use while it updates");
  **samples = live.scope_samples;
  copied_ = live.scope_updates;
  return true;
}

void LiveScope::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) {
  scope_.draw(target, rect, transform, state);
}

}  // namespace quillframe
