/*
 * Lays out, draws and runs a question box with two buttons. The constructor wraps the message and
 * settles the height, and drawing, hit tests and hover all derive the buttons from that same
 * rectangle, so they agree without stored button positions. A press on the action button or the
 * Enter key runs the callback, whose reply decides what happens to the dialog.
 */
#include "editor/panels/confirm.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "editor/panels/dialog_drawing.h"
#include "editor/panels/theme.h"

namespace quillframe {
namespace {

constexpr float BUTTON_W = 72;
constexpr float BUTTON_H = 22;
constexpr float MARGIN = 10;
constexpr float MESSAGE_H = 18;
// Covers the 32 that the button functions measure up from the bottom edge; a change of that offset
// has to be made here too.
constexpr float BUTTONS_ROOM = 32 + 4;  // the buttons' row from the bottom, and a gap above it
constexpr std::size_t MESSAGE_LINES = 6;

}  // namespace

// Both buttons are placed from the right and bottom edges, so they move down when the box grows.
// In a 260 by 74 box at the origin, cancel spans 100 to 172 and action 178 to 250, leaving a gap
// of 6 and a margin of 10.
Rect cancel_button(const Rect& d) { return {d.x + d.width - 160, d.y + d.height - 32, BUTTON_W, BUTTON_H}; }
Rect action_button(const Rect& d) { return {d.x + d.width - 82, d.y + d.height - 32, BUTTON_W, BUTTON_H}; }

std::array<Rect, 2> dialog_buttons(const Rect& dialog) { return {cancel_button(dialog), action_button(dialog)}; }

std::optional<DialogButton> button_at(const Rect& dialog, Point p) {
  if (cancel_button(dialog).contains(p)) return DialogButton::Cancel;
  if (action_button(dialog).contains(p)) return DialogButton::Action;
  return std::nullopt;
}

// The enumerator's value doubles as the index into dialog_buttons, the array that the hover
// tracking is given.
bool is_hot(const HotItem& hot, DialogButton button) { return hot.is_hot(static_cast<std::size_t>(button)); }

Confirm::Confirm(Rect rect, std::string message, std::string caption, OnConfirm on_confirm)
    : rect_(rect),
      message_(std::move(message)),
      caption_(std::move(caption)),
      on_confirm_(std::move(on_confirm)),
      lettering_(&lettering()) {
  // The whole question: on as many lines as it takes, the box growing downwards for them.
  const std::size_t lines = dialog::wrap(*lettering_, message_, rect_.width - 2 * MARGIN, MESSAGE_LINES).size();
  // One line needs at least 10 + 18 + 36 = 64, so the usual height of 74 stays unless the text
  // wraps further. The top edge never moves.
  const float needed = MARGIN + std::max(static_cast<float>(lines) * dialog::LINE_H, MESSAGE_H) + BUTTONS_ROOM;
  rect_.height = std::max(rect_.height, std::ceil(needed));
}

void Confirm::draw(Pixmap& target, const Transform& transform) {
  dialog::fill_rounded(target, rect_, theme::colour(Theme::BACKGROUND), transform);
  dialog::outline_in(target, rect_, theme::colour(Theme::OUTLINE), transform, one_pixel(transform));
  const Rect message{rect_.x + MARGIN, rect_.y + MARGIN, rect_.width - 2 * MARGIN,
                     rect_.height - MARGIN - BUTTONS_ROOM};
  // Wrapped with the same width and line limit as in the constructor, so the lines fit the height
  // chosen there.
  const std::vector<std::string> lines = dialog::wrap(*lettering_, message_, message.width, MESSAGE_LINES);
  // A single line is centred in a strip of MESSAGE_H, while several are stacked from the top of
  // the message area.
  if (lines.size() == 1) {
    dialog::label(*lettering_, target, message_, {message.x, message.y, message.width, MESSAGE_H}, message.x,
                  theme::colour(Theme::TEXT), transform);
  } else {
    dialog::lines(*lettering_, target, lines, message, theme::colour(Theme::TEXT), transform);
  }
  dialog::button(*lettering_, target, "Cancel", cancel_button(rect_), is_hot(hot_, DialogButton::Cancel), false,
                 transform);
  dialog::button(*lettering_, target, caption_, action_button(rect_), is_hot(hot_, DialogButton::Action), true,
                 transform);
}

CursorShape Confirm::cursor(Point point) const {
  return button_at(rect_, point) ? CursorShape::PointingHand : CursorShape::Arrow;
}

std::optional<Rect> Confirm::opaque() const { return dialog::inside_corners(rect_); }

Reply Confirm::input(const RawInput& input, EditorState& state) {
  if (const auto* e = std::get_if<RawPress>(&input.kind)) {
    const std::optional<DialogButton> b = button_at(rect_, e->position);
    if (b == DialogButton::Cancel) return Reply::close();
    // Without a callback the action just closes the dialog, as cancel does.
    if (b == DialogButton::Action) return on_confirm_ ? on_confirm_(state) : Reply::close();
    return Reply::redraw();
  }
  if (const auto* e = std::get_if<RawKey>(&input.kind)) {
    // Only the key going down counts, so releasing Enter does not confirm a second time.
    if (e->pressed && e->key.kind == Key::Kind::Enter) return on_confirm_ ? on_confirm_(state) : Reply::close();
    return Reply::none();
  }
  if (const auto* e = std::get_if<RawMove>(&input.kind)) {
    return Reply::damage_if_any(hot_.track(dialog_buttons(rect_), e->position));
  }
  return Reply::none();
}

}  // namespace quillframe
