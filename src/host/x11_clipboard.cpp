// X11Clipboard: one conversion of the CLIPBOARD selection per paste, answered or given up on
// within a fixed time.

#include "host/x11_clipboard.h"

#include <poll.h>

#include <cstdlib>

#include "base/utf8.h"

namespace quillframe {
namespace {

using Clock = std::chrono::steady_clock;

// Latin-1 bytes (the STRING type) as UTF-8.
std::string latin1_to_utf8(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) append_utf8(out, static_cast<unsigned char>(c));
  return out;
}

}  // namespace

X11Clipboard::X11Clipboard(X11Connection& connection) : connection_(&connection) {
  xcb_connection_t* xcb = connection.xcb();
  requestor_ = xcb_generate_id(xcb);
  const std::uint32_t values[] = {1};  // override-redirect: no window manager ever touches it
  xcb_create_window(xcb, XCB_COPY_FROM_PARENT, requestor_, connection.screen().root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
  clipboard_ = connection.atom("CLIPBOARD");
  utf8_string_ = connection.atom("UTF8_STRING");
  incr_ = connection.atom("INCR");
  property_ = connection.atom("QUENBURY_CLIPBOARD");
}

X11Clipboard::~X11Clipboard() { detach(); }

void X11Clipboard::detach() {
  if (!connection_) return;
  if (!connection_->broken()) xcb_destroy_window(connection_->xcb(), requestor_);
  connection_ = nullptr;
}

std::optional<std::string> X11Clipboard::text() {
  if (!connection_ || connection_->broken() || clipboard_ == XCB_ATOM_NONE || property_ == XCB_ATOM_NONE) {
    return std::nullopt;
  }
  const Clock::time_point until = Clock::now() + WAIT;
  for (const xcb_atom_t target : {utf8_string_, xcb_atom_t{XCB_ATOM_STRING}}) {
    if (target == XCB_ATOM_NONE) continue;
    const std::optional<xcb_atom_t> answered = convert(target, until);
    if (!answered) return std::nullopt;  // no answer in time, or the connection broke
    if (*answered == XCB_ATOM_NONE) continue;  // not offered in this form
    return read_property(target);
  }
  return std::nullopt;
}

std::optional<xcb_atom_t> X11Clipboard::convert(xcb_atom_t target, Clock::time_point until) {
  xcb_connection_t* xcb = connection_->xcb();
  xcb_delete_property(xcb, requestor_, property_);
  xcb_convert_selection(xcb, requestor_, clipboard_, target, property_, input_time_);
  xcb_flush(xcb);
  while (!connection_->broken()) {
    while (xcb_generic_event_t* raw = xcb_poll_for_event(xcb)) {
      EventPtr event(raw);
      if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(*event);
        if (notify.requestor == requestor_ && notify.selection == clipboard_) {
          if (notify.target != target) continue;  // a late answer to an earlier question
          return notify.property;
        }
      }
      connection_->set_aside(std::move(event));
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd readable{connection_->descriptor(), POLLIN, 0};
    ::poll(&readable, 1, static_cast<int>(left));
  }
  return std::nullopt;
}

std::optional<std::string> X11Clipboard::read_property(xcb_atom_t target) {
  xcb_connection_t* xcb = connection_->xcb();
  // One more byte than the cap shows a text too long to take.
  constexpr std::uint32_t WORDS = (MAX_BYTES + 4) / 4;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(xcb, xcb_get_property(xcb, 0, requestor_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, WORDS),
                             nullptr);
  // Deleted whatever it held: an INCR owner then sends a first piece nobody reads, and stops.
  xcb_delete_property(xcb, requestor_, property_);
  xcb_flush(xcb);
  if (!reply) return std::nullopt;
  std::optional<std::string> text;
  const int length = xcb_get_property_value_length(reply);
  const bool whole = reply->bytes_after == 0 && length >= 0 && static_cast<std::size_t>(length) <= MAX_BYTES;
  if (reply->type == target && reply->format == 8 && whole && reply->type != incr_) {
    const std::string_view bytes(static_cast<const char*>(xcb_get_property_value(reply)),
                                 static_cast<std::size_t>(length));
    if (target == XCB_ATOM_STRING) {
      text = latin1_to_utf8(bytes);
    } else if (is_valid_utf8(bytes)) {
      text = std::string(bytes);
    }
  }
  std::free(reply);
  return text;
}

}  // namespace quillframe
