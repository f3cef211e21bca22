#pragma once
// X11DropTarget: the editor window as an XDND (version 5) drop target for files. The window is
// XdndAware; while it lives, the host's top-level window points its XdndProxy at it, unless the
// top-level takes drops itself. Two editors in one top-level share the proxy: when the one it
// names closes, it passes to the other. A drag offering `text/uri-list` whose position carries
// a time has its list asked for while it hovers, and is accepted (the copy action) only when
// the window wants those files; without a time the list is asked for on the drop. Once the list
// arrives its local paths go to the window's delivery, whose verdict the source hears in
// XdndFinished. Status and Finished name the window the source addressed (the proxied
// top-level). Every message is answered at once, never waited on.

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/x11_connection.h"

namespace quillframe {

struct X11Drop {
  std::vector<std::string> paths;
  std::int16_t x = 0;  // in the window's pixels
  std::int16_t y = 0;
};

class X11DropTarget {
 public:
  static constexpr std::uint32_t VERSION = 5;
  static constexpr std::uint32_t MAX_LIST_BYTES = 64 * 1024;
  static constexpr std::uint32_t MAX_TYPES = 64;

  // Hands a drop's files to the editor; gives whether the editor took them.
  using Deliver = std::function<bool(X11Drop)>;
  // Whether the editor would take a drop of these files, asked while the drag hovers.
  using Wants = std::function<bool(const std::vector<std::string>& paths)>;

  X11DropTarget(X11Connection& connection, xcb_window_t window, xcb_window_t top_level, Deliver deliver,
                Wants wants);
  // Takes the proxy back from the top-level, if it still points here.
  ~X11DropTarget();
  X11DropTarget(const X11DropTarget&) = delete;
  X11DropTarget& operator=(const X11DropTarget&) = delete;

  // Handles an XDND message or the answer to the drop's request (a drop of local files is
  // delivered from inside this call); false for any other event.
  bool handle(const xcb_generic_event_t& event);
  bool proxied() const { return proxied_; }

 private:
  void client_message(const xcb_client_message_event_t& message);
  void enter(const xcb_client_message_event_t& message);
  void position(const std::uint32_t* data);
  void drop(const std::uint32_t* data);
  void ask_for_list(xcb_timestamp_t time);
  void selection_answered(const xcb_selection_notify_event_t& notify);
  void send_status();
  void deliver_list();
  void take_proxy();
  void pass_proxy_on();
  bool offers_uri_list(xcb_window_t source, const std::uint32_t* data) const;
  void send(xcb_window_t to, xcb_atom_t type, std::uint32_t d1, std::uint32_t d2, std::uint32_t d3,
            std::uint32_t d4);
  void finish(bool accepted);
  void forget();

  X11Connection& connection_;
  xcb_window_t window_;
  xcb_window_t top_level_;
  Deliver deliver_;
  Wants wants_;
  bool proxied_ = false;
  struct Atoms {
    xcb_atom_t aware, proxy, enter, position, status, leave, drop, finished, selection, type_list, action_copy,
        uri_list, incr, property;
  } atoms_;
  xcb_window_t source_ = XCB_NONE;     // of the drag in progress
  xcb_window_t addressed_ = XCB_NONE;  // the window its messages name: ours or the proxied top-level
  std::uint32_t version_ = 0;
  bool offered_ = false;  // the drag offers text/uri-list
  enum class List { Unasked, Asked, Known } list_ = List::Unasked;
  std::vector<std::string> paths_;  // the list's local paths, once known
  bool wanted_ = false;             // the window wants those paths
  bool dropped_ = false;            // dropped; the list is awaited
  xcb_timestamp_t asked_at_ = 0;    // the request's time, which the list's answer carries
  std::int16_t x_ = 0, y_ = 0;
};

}  // namespace quillframe
