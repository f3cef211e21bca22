#pragma once
// X11Connection: the editor window's own connection to the X server, with what is read once
// when it opens: the screen, a 24-bit TrueColor visual, the atoms the window uses, whether the
// server offers MIT-SHM, and its largest request. Errors never leave the process: every reply
// and every error is read and handled here, never by Xlib's default handler.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "base/result.h"

namespace quillframe {

struct X11Atoms {
  xcb_atom_t xembed_info = XCB_ATOM_NONE;
  xcb_atom_t resource_manager = XCB_ATOM_NONE;
};

struct FreeEvent {
  void operator()(xcb_generic_event_t* event) const { std::free(event); }
};
using EventPtr = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

class X11Connection {
 public:
  // Connects to $DISPLAY; fails with a line saying why.
  static Result<std::unique_ptr<X11Connection>> open();
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  xcb_connection_t* xcb() const { return xcb_; }
  const xcb_screen_t& screen() const { return *screen_; }
  xcb_visualid_t visual() const { return visual_; }
  const X11Atoms& atoms() const { return atoms_; }
  bool has_shm() const { return has_shm_; }
  // The largest request the server takes, in bytes.
  std::size_t max_request_bytes() const { return max_request_bytes_; }
  // Whether a Cairo ARGB32 frame's words are the visual's pixels as the server reads them.
  bool frame_matches_visual() const { return frame_matches_visual_; }
  int descriptor() const { return xcb_get_file_descriptor(xcb_); }
  bool broken() const { return xcb_connection_has_error(xcb_) != 0; }

  // The text of a request's error, or nothing when it succeeded.
  Status check(xcb_void_cookie_t cookie, const char* what) const;
  // The atom of a name, interned on first use; None when the server did not answer.
  xcb_atom_t atom(const char* name) const;
  // Waits until the server has handled every request sent so far.
  void sync() const;

  // The next event: first those set aside while waiting for a reply, then the server's; none
  // when nothing is queued.
  EventPtr poll_event();
  // Sets an event aside for poll_event, in the order it came.
  void set_aside(EventPtr event) { set_aside_.push_back(std::move(event)); }

 private:
  X11Connection() = default;
  xcb_connection_t* xcb_ = nullptr;
  const xcb_screen_t* screen_ = nullptr;
  xcb_visualid_t visual_ = 0;
  X11Atoms atoms_;
  bool has_shm_ = false;
  std::size_t max_request_bytes_ = 0;
  bool frame_matches_visual_ = false;
  std::deque<EventPtr> set_aside_;
};

// The name of a core X error code ("BadWindow"), or "error N".
std::string x11_error_name(std::uint8_t code);

}  // namespace quillframe
