/*
 * Shows a cursor shape on one window, loading it from the user's cursor theme the first time it is
 * asked for. A shape maps to a list of theme names, and the outcome of trying them is kept for
 * reuse. If the cursor context cannot be made, showing does nothing.
 */
#include "host/x11_cursors.h"

#include <string>

namespace quillframe {
namespace {

// Tried from left to right, since themes differ in the names they provide; the first that loads
// wins.
constexpr std::array<std::string_view, 2> ARROW = {"default", "left_ptr"};
constexpr std::array<std::string_view, 2> POINTING_HAND = {"pointer", "hand2"};
constexpr std::array<std::string_view, 3> CLOSED_HAND = {"grabbing", "closedhand", "fleur"};
constexpr std::array<std::string_view, 2> RESIZE_UP_DOWN = {"ns-resize", "sb_v_double_arrow"};
constexpr std::array<std::string_view, 2> RESIZE_LEFT_RIGHT = {"ew-resize", "sb_h_double_arrow"};
constexpr std::array<std::string_view, 2> TEXT_BEAM = {"text", "xterm"};

}  // namespace

std::span<const std::string_view> cursor_names(CursorShape shape) {
  switch (shape) {
    case CursorShape::PointingHand: return POINTING_HAND;
    case CursorShape::ClosedHand: return CLOSED_HAND;
    case CursorShape::ResizeUpDown: return RESIZE_UP_DOWN;
    case CursorShape::ResizeLeftRight: return RESIZE_LEFT_RIGHT;
    case CursorShape::TextBeam: return TEXT_BEAM;
    case CursorShape::Arrow: break;
  }
  return ARROW;
}

X11Cursors::X11Cursors(xcb_connection_t* xcb, const xcb_screen_t& screen, xcb_window_t window)
    : xcb_(xcb), window_(window) {
  if (xcb_cursor_context_new(xcb, const_cast<xcb_screen_t*>(&screen), &context_) < 0) context_ = nullptr;
}

X11Cursors::~X11Cursors() {
  if (!context_) return;
  // Cursors are server resources and need a live link; the context is client memory and is freed
  // either way.
  if (!xcb_connection_has_error(xcb_)) {
    for (const std::optional<xcb_cursor_t>& cursor : loaded_) {
      if (cursor && *cursor != XCB_CURSOR_NONE) xcb_free_cursor(xcb_, *cursor);
    }
  }
  xcb_cursor_context_free(context_);
}

xcb_cursor_t X11Cursors::load(CursorShape shape) {
  const auto slot = static_cast<std::size_t>(shape);
  if (slot >= loaded_.size()) return XCB_CURSOR_NONE;
  if (!loaded_[slot]) {
    xcb_cursor_t cursor = XCB_CURSOR_NONE;
    for (std::string_view name : cursor_names(shape)) {
      cursor = xcb_cursor_load_cursor(context_, std::string(name).c_str());
      if (cursor != XCB_CURSOR_NONE) break;
    }
    // A failure is stored as None too, so an empty slot means not tried yet and missing names are
    // not searched again.
    loaded_[slot] = cursor;
  }
  return *loaded_[slot];
}

void X11Cursors::show(CursorShape shape) {
  if (!context_ || shown_ == shape || xcb_connection_has_error(xcb_)) return;
  shown_ = shape;
  // A shape no name could load shows the parent's cursor (none of the window's own).
  const xcb_cursor_t cursor = load(shape);
  xcb_change_window_attributes(xcb_, window_, XCB_CW_CURSOR, &cursor);
  // Without this the change could sit in xcb's output buffer until a later flush.
  xcb_flush(xcb_);
}

}  // namespace quillframe
