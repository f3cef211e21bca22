/*
 * Runs a private Xvfb and drives it over one xcb connection, both to inspect windows and to act on
 * them. start() brings up the server, learns its display number through a pipe, connects, and then
 * either starts openbox or claims the window manager's role itself. The queries each make a round
 * trip and give an empty result when the window is gone, which lets the await functions simply
 * poll them. The actions send events or fake input and end in sync(), so the server has handled
 * them before the caller goes on.
 */
#include "x_fixture.h"

#include "process_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <cstdlib>
#include <cstring>
#include <thread>


namespace quenbury::standalone::testing {
namespace {

using namespace std::chrono_literals;

// Holds an xcb reply, which is malloc'd and belongs to the caller, and frees it at the end of the
// scope. A failed request gives a null reply, so test it before using the arrow.
template <class Reply>
struct Freed {
  Reply* reply;
  ~Freed() { std::free(reply); }
  Reply* operator->() const { return reply; }
  explicit operator bool() const { return reply != nullptr; }
};

// Creates the atom if no client has named it yet, so a lookup gives XCB_ATOM_NONE only when the
// request itself fails.
xcb_atom_t atom(xcb_connection_t* xcb, const std::string& name) {
  Freed<xcb_intern_atom_reply_t> reply{
      xcb_intern_atom_reply(xcb, xcb_intern_atom(xcb, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr)};
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

std::unique_ptr<XDisplay> XDisplay::start(Manager manager) {
  const auto xvfb = find_program("Xvfb");
  if (!xvfb) return nullptr;
  // Made before anything is started, so that each early return below runs the destructor, which
  // disconnects and stops what was already started.
  std::unique_ptr<XDisplay> display(new XDisplay());
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return nullptr;
  display->server_ = spawn_quietly({*xvfb, "-screen", "0", "3000x800x24", "-nolisten", "tcp", "-noreset", "-displayfd", "3"},
                           {}, pipe_fds[1]);
  ::close(pipe_fds[1]);
  std::string number;
  char c;
  // The server writes its display number once it listens.
  ::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
  // Reads byte by byte up to the newline, at most 1000 turns. Only a turn without a byte sleeps,
  // so a silent server is given up after about ten seconds.
  for (int i = 0; i < 1000 && number.find('\n') == std::string::npos; ++i) {
    const ssize_t got = ::read(pipe_fds[0], &c, 1);
    if (got == 1) {
      number += c;
    } else {
      std::this_thread::sleep_for(10ms);
    }
  }
  ::close(pipe_fds[0]);
  // Without the newline the number may be cut short, so it is not used. A complete "12" and
  // newline becomes ":12".
  if (number.empty() || number.back() != '\n') return nullptr;
  number.pop_back();
  display->display_ = ":" + number;
  display->xcb_ = xcb_connect(display->display_.c_str(), nullptr);
  // xcb_connect returns an object even on failure, and that too must be disconnected; it is
  // already in xcb_, so the destructor does it.
  if (xcb_connection_has_error(display->xcb_)) return nullptr;
  xcb_connection_t* xcb = display->xcb_;
  if (manager == Manager::NeverMaps) {
    // Takes the window manager's part: every map request comes here, and none is granted.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    // The server lets only one client select this mask on the root, and sends it the other
    // clients' map requests instead of carrying them out. The sync makes sure this holds before
    // start() returns and a program can open its window.
    xcb_change_window_attributes(xcb, display->root(), XCB_CW_EVENT_MASK, &mask);
    display->sync();
    return display;
  }
  const auto openbox = find_program("openbox");
  if (!openbox) return nullptr;
  display->manager_ = spawn_quietly({*openbox}, {"DISPLAY=" + display->display_});
  // Ready once it names itself on the root window.
  for (int i = 0; i < 500; ++i) {
    // cardinals() gives an empty list as long as the property is absent, so this polls for about
    // five seconds.
    if (!display->cardinals(display->root(), "_NET_SUPPORTING_WM_CHECK", "WINDOW").empty()) return display;
    std::this_thread::sleep_for(10ms);
  }
  return nullptr;
}

// Clients go before the server: first this connection, then openbox, then Xvfb.
XDisplay::~XDisplay() {
  if (xcb_) xcb_disconnect(xcb_);
  stop_process(manager_, 2000ms);
  stop_process(server_, 2000ms);
}

// The server handles a connection's requests in order, so once this reply arrives, everything sent
// earlier has been processed. The reply's contents do not matter.
void XDisplay::sync() { std::free(xcb_get_input_focus_reply(xcb_, xcb_get_input_focus(xcb_), nullptr)); }

uint32_t XDisplay::root() const { return xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data->root; }

// The server lists children from bottom to top, so back() is the topmost window; the banner test
// relies on that order.
std::vector<uint32_t> XDisplay::children(uint32_t window) {
  Freed<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(xcb_, xcb_query_tree(xcb_, window), nullptr)};
  if (!tree) return {};
  const xcb_window_t* list = xcb_query_tree_children(tree.reply);
  return std::vector<uint32_t>(list, list + xcb_query_tree_children_length(tree.reply));
}

// Gives 0 both for a window that is gone and for the root, which has no parent.
uint32_t XDisplay::parent(uint32_t window) {
  Freed<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(xcb_, xcb_query_tree(xcb_, window), nullptr)};
  return tree ? tree->parent : 0;
}

// Accepts any property type, so STRING and UTF8_STRING both work. The length limit counts 32-bit
// words: 4096 of them are 16 KiB. The bytes come back as they are, including NULs, as in WM_CLASS.
// An absent property gives nullopt, an empty one an empty string.
std::optional<std::string> XDisplay::text_property(uint32_t window, const std::string& property) {
  Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
      xcb_, xcb_get_property(xcb_, 0, window, atom(xcb_, property), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr)};
  if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
  const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.reply));
  return std::string(bytes, static_cast<size_t>(xcb_get_property_value_length(reply.reply)));
}

// The type has to match: for another type the server returns no value, and the list is empty. The
// reply's length is in bytes, so 8 bytes make 2 words.
std::vector<uint32_t> XDisplay::cardinals(uint32_t window, const std::string& property, const std::string& type) {
  Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
      xcb_, xcb_get_property(xcb_, 0, window, atom(xcb_, property), atom(xcb_, type), 0, 1u << 24), nullptr)};
  if (!reply || reply->format != 32) return {};
  const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(reply.reply));
  return std::vector<uint32_t>(words, words + xcb_get_property_value_length(reply.reply) / 4);
}

std::vector<std::string> XDisplay::atom_names(uint32_t window, const std::string& property) {
  std::vector<std::string> names;
  for (const uint32_t value : cardinals(window, property, "ATOM")) {
    Freed<xcb_get_atom_name_reply_t> name{xcb_get_atom_name_reply(xcb_, xcb_get_atom_name(xcb_, value), nullptr)};
    if (name) names.emplace_back(xcb_get_atom_name_name(name.reply), xcb_get_atom_name_name_length(name.reply));
  }
  return names;
}

// The window can vanish between the two requests, so both replies are needed. Viewable means that
// its ancestors are mapped too, not just the window itself.
std::optional<Geometry> XDisplay::geometry(uint32_t window) {
  Freed<xcb_get_geometry_reply_t> shape{xcb_get_geometry_reply(xcb_, xcb_get_geometry(xcb_, window), nullptr)};
  Freed<xcb_get_window_attributes_reply_t> attributes{
      xcb_get_window_attributes_reply(xcb_, xcb_get_window_attributes(xcb_, window), nullptr)};
  if (!shape || !attributes) return std::nullopt;
  return Geometry{shape->width, shape->height, attributes->map_state == XCB_MAP_STATE_VIEWABLE};
}

std::optional<uint32_t> XDisplay::await_window(const std::string& instance, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    // Top-level windows are the root's children, or the children of the manager's frames.
    std::vector<uint32_t> candidates = children(root());
    // Walks a copy, because the inner loop appends to candidates and could move its storage.
    for (const uint32_t frame : std::vector<uint32_t>(candidates)) {
      for (const uint32_t inner : children(frame)) candidates.push_back(inner);
    }
    for (const uint32_t window : candidates) {
      const auto wm_class = text_property(window, "WM_CLASS");
      // WM_CLASS holds the instance, a NUL, then the class, so cutting at the first NUL turns
      // "quenbury\0Quenbury\0" into "quenbury".
      if (wm_class && wm_class->substr(0, wm_class->find('\0')) == instance) return window;
    }
    std::this_thread::sleep_for(20ms);
  }
  return std::nullopt;
}

bool XDisplay::await_size(uint32_t window, uint32_t width, uint32_t height, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    const auto shape = geometry(window);
    if (shape && shape->width == width && shape->height == height) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// Fetches a 1 by 1 image at x, y. The server refuses this for a window that is not viewable, which
// gives nullopt. The mask drops the byte above the 24 colour bits.
std::optional<uint32_t> XDisplay::pixel(uint32_t window, int x, int y) {
  Freed<xcb_get_image_reply_t> image{xcb_get_image_reply(
      xcb_,
      xcb_get_image(xcb_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(x), static_cast<int16_t>(y), 1, 1,
                    ~0u),
      nullptr)};
  if (!image || xcb_get_image_data_length(image.reply) < 4) return std::nullopt;
  uint32_t word;
  std::memcpy(&word, xcb_get_image_data(image.reply), 4);
  return word & 0xffffff;
}

void XDisplay::close(uint32_t window) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = atom(xcb_, "_NET_CLOSE_WINDOW");
  message.data.data32[0] = XCB_CURRENT_TIME;
  message.data.data32[1] = 2;  // from a pager or the user
  // Sent to the root with the substructure masks, which is how a window manager receives such
  // requests; the window meant is named inside the message.
  xcb_send_event(xcb_, 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  sync();
}

void XDisplay::resize_by_manager(uint32_t window, uint32_t width, uint32_t height) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = atom(xcb_, "_NET_MOVERESIZE_WINDOW");
  // Gravity from the hints, width and height given, from the user (source 2).
  message.data.data32[0] = (1u << 10) | (1u << 11) | (2u << 12);
  // Words 1 and 2 would be x and y. Their flags are not set, so the position stays out of the
  // request.
  message.data.data32[3] = width;
  message.data.data32[4] = height;
  xcb_send_event(xcb_, 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  sync();
}

void XDisplay::wheel(uint32_t window, int x, int y, bool up, int notches) {
  // Fake motion takes root coordinates, so the point is translated first; if the window is gone,
  // nothing is sent.
  Freed<xcb_translate_coordinates_reply_t> at{xcb_translate_coordinates_reply(
      xcb_, xcb_translate_coordinates(xcb_, window, root(), static_cast<int16_t>(x), static_cast<int16_t>(y)),
      nullptr)};
  if (!at) return;
  xcb_test_fake_input(xcb_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root(), at->dst_x, at->dst_y, 0);
  sync();
  std::this_thread::sleep_for(50ms);
  for (int i = 0; i < notches; ++i) {
    // X reports the wheel as buttons, 4 for up and 5 for down, and one notch is a press with its
    // release.
    const uint8_t button = up ? 4 : 5;
    xcb_test_fake_input(xcb_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(xcb_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
    std::this_thread::sleep_for(20ms);
  }
}

}  // namespace quenbury::standalone::testing
