#pragma once
// X11Clipboard: the CLIPBOARD selection as text for the editor's fields, read over the editor
// window's connection: UTF8_STRING, else STRING, at most a few KiB, never an INCR transfer, in
// a short bounded wait that sets every other event aside for the window's event loop. While
// the host itself owns the clipboard its answer cannot come during the wait: nothing then.

#include <xcb/xcb.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "editor/clipboard.h"
#include "host/x11_connection.h"

namespace quillframe {

class X11Clipboard final : public Clipboard {
 public:
  static constexpr std::size_t MAX_BYTES = 4096;
  static constexpr std::chrono::milliseconds WAIT{250};

  // Makes an unmapped window of its own to receive the answers; the connection must outlive
  // the clipboard or be detached from it first.
  explicit X11Clipboard(X11Connection& connection);
  ~X11Clipboard() override;
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  std::optional<std::string> text() override;
  // The time of the user's last input, which a paste's request carries.
  void set_input_time(xcb_timestamp_t time) { input_time_ = time; }
  // The window is closing: from now on the clipboard is empty.
  void detach();

 private:
  // Asks the owner for the selection as `target`; the property it was put in, or nothing.
  std::optional<xcb_atom_t> convert(xcb_atom_t target, std::chrono::steady_clock::time_point until);
  std::optional<std::string> read_property(xcb_atom_t target);

  X11Connection* connection_;
  xcb_window_t requestor_ = XCB_NONE;
  xcb_atom_t clipboard_ = XCB_ATOM_NONE;
  xcb_atom_t utf8_string_ = XCB_ATOM_NONE;
  xcb_atom_t incr_ = XCB_ATOM_NONE;
  xcb_atom_t property_ = XCB_ATOM_NONE;
  xcb_timestamp_t input_time_ = XCB_CURRENT_TIME;
};

}  // namespace quillframe
