#pragma once
// Panel: anything the editor shows above the faceplate that takes input (menus, lists, text
// fields, dialogs, the preset browser). The top panel of the view's stack gets the raw input
// and answers with a Reply.

#include <optional>

#include "editor/panels/reply.h"
#include "ui/cursor_shape.h"
#include "ui/geom.h"
#include "ui/input.h"
#include "ui/pixmap.h"
#include "ui/transform.h"

namespace quillframe {

class EditorState;

class Panel {
 public:
  virtual ~Panel() = default;

  // Everything the panel draws lies inside this logical rect.
  virtual Rect rect() const = 0;
  virtual void draw(Pixmap& target, const Transform& transform) = 0;
  // The pointer shape at a logical point.
  virtual CursorShape cursor(Point point) const = 0;
  virtual Reply input(const RawInput& input, EditorState& state) = 0;

  // A logical rect the panel covers with opaque pixels.
  virtual std::optional<Rect> opaque() const { return std::nullopt; }
  // True when typed keys should reach the panel rather than the host.
  virtual bool takes_text() const { return false; }
  // Called on every timer tick, to pick up asynchronous results.
  virtual Reply poll(EditorState&) { return Reply::none(); }
  // Called when the view closes the panel on Escape or a press outside it (not when the panel's
  // own reply closes it), just before it goes.
  virtual void dismissed(EditorState&) {}
  // Called when the editor re-synchronises after its state changed, at the display scale.
  virtual Reply update(EditorState&, float /*scale*/) { return Reply::none(); }
};

}  // namespace quillframe
