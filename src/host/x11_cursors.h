#pragma once
// X11Cursors: the editor's pointer shapes as X cursors, loaded through xcb-cursor (the user's
// cursor theme, else the core cursor font) by a list of names each, the standard name first,
// and set on the window only when the shape changes.

#include <xcb/xcb.h>
#include <xcb/xcb_cursor.h>

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "ui/cursor_shape.h"

namespace quillframe {

// The names tried for a shape, in order.
std::span<const std::string_view> cursor_names(CursorShape shape);

class X11Cursors {
 public:
  X11Cursors(xcb_connection_t* xcb, const xcb_screen_t& screen, xcb_window_t window);
  ~X11Cursors();
  X11Cursors(const X11Cursors&) = delete;
  X11Cursors& operator=(const X11Cursors&) = delete;

  // Sets the window's cursor to the shape unless it already has it.
  void show(CursorShape shape);
  std::optional<CursorShape> shown() const { return shown_; }

 private:
  xcb_cursor_t load(CursorShape shape);

  xcb_connection_t* xcb_;
  xcb_window_t window_;
  xcb_cursor_context_t* context_ = nullptr;
  std::array<std::optional<xcb_cursor_t>, 6> loaded_{};
  std::optional<CursorShape> shown_;
};

}  // namespace quillframe
