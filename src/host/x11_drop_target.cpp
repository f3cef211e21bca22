// X11DropTarget: the target's side of an XDND drag, one message at a time.

#include "host/x11_drop_target.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "host/file_uris.h"

namespace quillframe {
namespace {

constexpr std::uint32_t TYPE_LIST_FOLLOWS = 1;  // XdndEnter: more than three types, in XdndTypeList
constexpr std::uint32_t ACCEPTS = 1;             // XdndStatus and XdndFinished
constexpr std::uint32_t MIN_VERSION = 3;         // the oldest with XdndFinished's use we rely on
constexpr xcb_atom_t NO_ACTION = XCB_ATOM_NONE;

// A property of a window, or nothing when it is unset or cannot be read.
struct Property {
  xcb_get_property_reply_t* reply = nullptr;
  ~Property() { std::free(reply); }
  bool set() const { return reply && reply->type != XCB_ATOM_NONE; }
};

void read_property(xcb_connection_t* xcb, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                   std::uint32_t words, Property& into) {
  into.reply = xcb_get_property_reply(xcb, xcb_get_property(xcb, 0, window, name, type, 0, words), nullptr);
}

}  // namespace

namespace {

// The live drop targets of this process, with the top-level each is in, so that a closing
// editor can pass the proxy to another editor in the same top-level. Main thread only, as every
// window call is.
std::vector<X11DropTarget*>& live_targets() {
  static std::vector<X11DropTarget*> targets;
  return targets;
}

}  // namespace

X11DropTarget::X11DropTarget(X11Connection& connection, xcb_window_t window, xcb_window_t top_level,
                             Deliver deliver, Wants wants)
    : connection_(connection),
      window_(window),
      top_level_(top_level),
      deliver_(std::move(deliver)),
      wants_(std::move(wants)) {
  atoms_ = {connection.atom("XdndAware"),      connection.atom("XdndProxy"),      connection.atom("XdndEnter"),
            connection.atom("XdndPosition"),   connection.atom("XdndStatus"),     connection.atom("XdndLeave"),
            connection.atom("XdndDrop"),       connection.atom("XdndFinished"),   connection.atom("XdndSelection"),
            connection.atom("XdndTypeList"),   connection.atom("XdndActionCopy"), connection.atom("text/uri-list"),
            connection.atom("INCR"),           connection.atom("QUENBURY_DROP")};
  xcb_connection_t* xcb = connection.xcb();
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window_, atoms_.aware, XCB_ATOM_ATOM, 32, 1, &VERSION);
  // Sources check that a proxy names itself as its own, so a stale proxy is never trusted.
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window_, atoms_.proxy, XCB_ATOM_WINDOW, 32, 1, &window_);
  live_targets().push_back(this);
  take_proxy();
}

namespace {

// The window a window's XdndProxy names, when it has one.
std::optional<xcb_window_t> proxy_of(xcb_connection_t* xcb, xcb_window_t window, xcb_atom_t proxy_atom) {
  Property proxy;
  read_property(xcb, window, proxy_atom, XCB_ATOM_WINDOW, 1, proxy);
  if (!proxy.set() || proxy.reply->format != 32 || xcb_get_property_value_length(proxy.reply) != 4) return std::nullopt;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(proxy.reply));
}

}  // namespace

void X11DropTarget::take_proxy() {
  if (top_level_ == window_ || top_level_ == XCB_NONE) return;
  xcb_connection_t* xcb = connection_.xcb();
  Property aware;
  read_property(xcb, top_level_, atoms_.aware, XCB_GET_PROPERTY_TYPE_ANY, 1, aware);
  // A top-level that takes drops itself keeps them; one that cannot be read is left alone.
  if (!aware.reply || aware.set()) return;
  // A proxy already there is kept while it is sound (another editor of the host's, say): its
  // window names itself. One that names a window gone or not a proxy is stale and replaced.
  Property proxy;
  read_property(xcb, top_level_, atoms_.proxy, XCB_GET_PROPERTY_TYPE_ANY, 1, proxy);
  if (proxy.set()) {
    const std::optional<xcb_window_t> named = proxy_of(xcb, top_level_, atoms_.proxy);
    if (named && proxy_of(xcb, *named, atoms_.proxy) == named) return;
  }
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, top_level_, atoms_.proxy, XCB_ATOM_WINDOW, 32, 1, &window_);
  proxied_ = true;
}

X11DropTarget::~X11DropTarget() {
  std::erase(live_targets(), this);
  if (!connection_.broken()) pass_proxy_on();
}

void X11DropTarget::pass_proxy_on() {
  xcb_connection_t* xcb = connection_.xcb();
  if (proxy_of(xcb, top_level_, atoms_.proxy) == window_) {
    X11DropTarget* heir = nullptr;
    for (X11DropTarget* other : live_targets()) {
      if (other->top_level_ == top_level_ && !other->connection_.broken()) heir = other;
    }
    if (heir) {
      xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, top_level_, atoms_.proxy, XCB_ATOM_WINDOW, 32, 1, &heir->window_);
      heir->proxied_ = true;
    } else {
      xcb_delete_property(xcb, top_level_, atoms_.proxy);
    }
  }
  xcb_flush(xcb);
}

bool X11DropTarget::handle(const xcb_generic_event_t& event) {
  const std::uint8_t type = event.response_type & 0x7f;
  if (type == XCB_CLIENT_MESSAGE) {
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    const xcb_atom_t kind = message.type;
    const bool ours = kind == atoms_.enter || kind == atoms_.position || kind == atoms_.leave || kind == atoms_.drop;
    if (!ours || kind == XCB_ATOM_NONE) return false;
    if (message.format == 32) client_message(message);
    return true;
  }
  if (type == XCB_SELECTION_NOTIFY) {
    const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
    if (notify.requestor != window_ || notify.selection != atoms_.selection) return false;
    selection_answered(notify);
    return true;
  }
  return false;
}

void X11DropTarget::client_message(const xcb_client_message_event_t& message) {
  const std::uint32_t* data = message.data.data32;
  if (message.type == atoms_.enter) return enter(message);
  const xcb_window_t source = data[0];
  if (source == XCB_NONE || source != source_) return;  // not the drag in progress
  if (message.type == atoms_.position) return position(data);
  if (message.type == atoms_.drop) return drop(data);
  forget();  // XdndLeave
}

void X11DropTarget::enter(const xcb_client_message_event_t& message) {
  const std::uint32_t* data = message.data.data32;
  if (dropped_) finish(false);  // a new drag while the last one's list never came
  forget();
  const std::uint32_t version = data[1] >> 24;
  if (data[0] == XCB_NONE || version < MIN_VERSION) return;
  source_ = data[0];
  addressed_ = message.window;
  version_ = std::min(version, VERSION);
  offered_ = offers_uri_list(source_, data);
}

bool X11DropTarget::offers_uri_list(xcb_window_t source, const std::uint32_t* data) const {
  if (!(data[1] & TYPE_LIST_FOLLOWS)) return std::find(data + 2, data + 5, atoms_.uri_list) != data + 5;
  Property types;
  read_property(connection_.xcb(), source, atoms_.type_list, XCB_ATOM_ATOM, MAX_TYPES, types);
  if (!types.set() || types.reply->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(types.reply));
  const int count = xcb_get_property_value_length(types.reply) / 4;
  return std::find(atoms, atoms + std::max(count, 0), atoms_.uri_list) != atoms + std::max(count, 0);
}

void X11DropTarget::position(const std::uint32_t* data) {
  const auto root_x = static_cast<std::int16_t>(data[2] >> 16);
  const auto root_y = static_cast<std::int16_t>(data[2] & 0xffff);
  xcb_connection_t* xcb = connection_.xcb();
  xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
      xcb, xcb_translate_coordinates(xcb, connection_.screen().root, window_, root_x, root_y), nullptr);
  if (at) {
    x_ = at->dst_x;
    y_ = at->dst_y;
    std::free(at);
  }
  // The list is asked for at the position's time: an answer is told from a late answer to an
  // earlier drag by that time, so a position without one leaves the asking to the drop.
  const xcb_timestamp_t time = data[3];
  if (offered_ && list_ == List::Unasked && !dropped_ && time != XCB_CURRENT_TIME) ask_for_list(time);
  send_status();
}

// An empty rectangle: a position message for every move. Until the list is known a drag of
// files is taken on trust when the list waits for the drop, and refused while it is on its way.
void X11DropTarget::send_status() {
  const bool accepts = offered_ && !dropped_ && (list_ == List::Known ? wanted_ : list_ == List::Unasked);
  send(source_, atoms_.status, accepts ? ACCEPTS : 0, 0, 0, accepts ? atoms_.action_copy : NO_ACTION);
}

void X11DropTarget::drop(const std::uint32_t* data) {
  if (!offered_ || dropped_) {
    finish(false);
    return;
  }
  dropped_ = true;
  if (list_ == List::Known) return deliver_list();
  if (list_ == List::Unasked) ask_for_list(data[2]);
}

void X11DropTarget::ask_for_list(xcb_timestamp_t time) {
  list_ = List::Asked;
  asked_at_ = time;
  xcb_connection_t* xcb = connection_.xcb();
  xcb_delete_property(xcb, window_, atoms_.property);
  xcb_convert_selection(xcb, window_, atoms_.selection, atoms_.uri_list, atoms_.property, time);
  xcb_flush(xcb);
}

void X11DropTarget::selection_answered(const xcb_selection_notify_event_t& notify) {
  // An answer carries the time of its request: a late answer to an earlier drag is not this one's.
  if (list_ != List::Asked || notify.target != atoms_.uri_list || notify.time != asked_at_) return;
  paths_.clear();
  if (notify.property != XCB_ATOM_NONE) {
    xcb_connection_t* xcb = connection_.xcb();
    Property list;
    read_property(xcb, window_, notify.property, XCB_GET_PROPERTY_TYPE_ANY, MAX_LIST_BYTES / 4, list);
    xcb_delete_property(xcb, window_, notify.property);
    // A list too long for one reply, or one sent in pieces (INCR), is not taken.
    if (list.set() && list.reply->type != atoms_.incr && list.reply->format == 8 && list.reply->bytes_after == 0) {
      const std::string_view text(static_cast<const char*>(xcb_get_property_value(list.reply)),
                                  static_cast<std::size_t>(std::max(xcb_get_property_value_length(list.reply), 0)));
      paths_ = local_paths_of_uri_list(text);
    }
  }
  list_ = List::Known;
  wanted_ = !paths_.empty() && (!wants_ || wants_(paths_));
  if (dropped_) return deliver_list();
  send_status();  // the verdict at once, without waiting for the next move
}

// The source hears whether the editor took the files, not merely whether there were any.
void X11DropTarget::deliver_list() {
  dropped_ = false;
  const bool taken = !paths_.empty() && deliver_ && deliver_(X11Drop{std::move(paths_), x_, y_});
  finish(taken);
}

void X11DropTarget::send(xcb_window_t to, xcb_atom_t type, std::uint32_t d1, std::uint32_t d2, std::uint32_t d3,
                         std::uint32_t d4) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = to;
  message.type = type;
  message.data.data32[0] = addressed_ != XCB_NONE ? addressed_ : window_;
  message.data.data32[1] = d1;
  message.data.data32[2] = d2;
  message.data.data32[3] = d3;
  message.data.data32[4] = d4;
  // A source gone meanwhile makes an error the event loop ignores.
  xcb_send_event(connection_.xcb(), 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(connection_.xcb());
}

void X11DropTarget::finish(bool accepted) {
  if (source_ != XCB_NONE) {
    // XdndFinished: whether the drop was taken and, from version 5, with which action.
    const bool says_action = version_ >= 5 && accepted;
    send(source_, atoms_.finished, accepted ? ACCEPTS : 0, says_action ? atoms_.action_copy : NO_ACTION, 0, 0);
  }
  forget();
}

void X11DropTarget::forget() {
  source_ = XCB_NONE;
  addressed_ = XCB_NONE;
  version_ = 0;
  offered_ = false;
  list_ = List::Unasked;
  paths_.clear();
  wanted_ = false;
  dropped_ = false;
}

}  // namespace quillframe
