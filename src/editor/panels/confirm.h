#pragma once
// Confirm: a small dialog asking a yes-or-no question ("Delete “Pad”?") with "Cancel" and an
// action button; the action's callback gives the reply.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "editor/panels/panel.h"
#include "ui/lettering.h"
#include "ui/pointer.h"

namespace quillframe {

// The size of a confirmation, centred over what it asks about.
inline constexpr Size CONFIRM_SIZE{260, 74};

// The buttons of the dialogs: a cancel and an action, on the bottom row.
enum class DialogButton : std::uint8_t { Cancel, Action };

// Where the two buttons of a dialog lie in its rect, in the order of DialogButton.
std::array<Rect, 2> dialog_buttons(const Rect& dialog);
Rect cancel_button(const Rect& dialog);
Rect action_button(const Rect& dialog);
// The button under a point.
std::optional<DialogButton> button_at(const Rect& dialog, Point p);
bool is_hot(const HotItem& hot, DialogButton button);

class Confirm final : public Panel {
 public:
  using OnConfirm = std::function<Reply(EditorState&)>;

  Confirm(Rect rect, std::string message, std::string caption, OnConfirm on_confirm);

  const std::string& message() const { return message_; }
  const std::string& caption() const { return caption_; }

  Rect rect() const override { return rect_; }
  void draw(Pixmap& target, const Transform& transform) override;
  CursorShape cursor(Point point) const override;
  Reply input(const RawInput& input, EditorState& state) override;
  std::optional<Rect> opaque() const override;

 private:
  Rect rect_;
  std::string message_;
  std::string caption_;
  OnConfirm on_confirm_;
  const Lettering* lettering_;
  HotItem hot_;
};


}  // namespace quillframe
