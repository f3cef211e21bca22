#pragma once
// Drawn: the widget through which the compositor draws an editor widget. The editor view keeps
// another reference to the same editor widget to update it from the state; each draw holds it
// in use for the length of the call.

#include <memory>
#include <optional>
#include <utility>

#include "base/diagnostic.h"
#include "base/shared_cell.h"
#include "editor/editor_widget.h"
#include "ui/widget.h"

namespace quillframe {

using SharedEditorWidget = SharedCell<std::unique_ptr<EditorWidget>>;

inline SharedEditorWidget share_editor_widget(std::unique_ptr<EditorWidget> widget) {
  return SharedEditorWidget::make(std::move(widget));
}

class Drawn final : public Widget {
 public:
  explicit Drawn(SharedEditorWidget widget) : widget_(std::move(widget)) {}

  // Stops when the editor widget is already in use (drawn from inside its own update or draw).
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override {
    std::optional<SharedEditorWidget::Borrow> held = widget_.try_borrow();
    if (!held) stop("an editor widget is drawn while it is in use");
    (**held)->draw(target, rect, transform, state);
  }

  const SharedEditorWidget& widget() const { return widget_; }

 private:
  SharedEditorWidget widget_;
};

}  // namespace quillframe
