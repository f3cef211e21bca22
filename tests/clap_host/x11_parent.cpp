/*
 * Opens a window on an X server over a private connection and lets a test act on it as host, user
 * and observer. The one connection is made in open and lives until the destructor, and the other
 * methods send their requests through it. Queries block for a reply, and a failed one becomes an
 * empty, false or zero value. Requests that have no reply end in a round trip, so their effect on
 * the server is in place when the method returns and another client can be checked straight away.
 */
#include "clap_host/x11_parent.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>

namespace quillframe::test {

// Defined here so that the header needs no xcb types.
struct X11Parent::Connection {
  xcb_connection_t* xcb;
  // Points into the setup data owned by the connection, so it is valid only until xcb_disconnect.
  const xcb_screen_t* screen;
};

namespace {

// Owns a reply that xcb allocated with malloc and frees it at the end of the scope. A null reply,
// which is how a failed request shows, may be held but must be tested before it is read.
template <class Reply>
struct Freed {
  Reply* reply;
  ~Freed() { std::free(reply); }
  Reply* operator->() const { return reply; }
  explicit operator bool() const { return reply != nullptr; }
};

}  // namespace

Result<std::unique_ptr<X11Parent>> X11Parent::open(std::uint32_t width, std::uint32_t height, std::int16_t x,
                                                   std::int16_t y, Placement placement) {
  xcb_connection_t* xcb = xcb_connect(nullptr, nullptr);
  // xcb_connect reports failure through the connection object, and a failed connection still has
  // to be released with xcb_disconnect.
  if (!xcb || xcb_connection_has_error(xcb)) {
    if (xcb) xcb_disconnect(xcb);
    return fail("no X server to open a parent window on");
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data;
  std::unique_ptr<X11Parent> parent(new X11Parent());
  parent->connection_ = new Connection{xcb, screen};
  parent->id_ = xcb_generate_id(xcb);
  // The values must stand in the order of their mask bits, back pixel before event mask.
  const std::uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_NO_EVENT};
  xcb_create_window(xcb, XCB_COPY_FROM_PARENT, parent->id_, screen->root, x, y, static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  if (placement == Placement::Exact) {
    // Has to be set before the window is mapped, because a window manager takes hold of a window
    // at the map request.
    const std::uint32_t override_redirect = 1;  // placed exactly where asked, with or without a window manager
    xcb_change_window_attributes(xcb, parent->id_, XCB_CW_OVERRIDE_REDIRECT, &override_redirect);
  }
  xcb_map_window(xcb, parent->id_);
  parent->sync();
  parent->window_.api = CLAP_WINDOW_API_X11;
  parent->window_.x11 = parent->id_;
  return parent;
}

X11Parent::~X11Parent() {
  if (!connection_) return;
  destroy();
  xcb_disconnect(connection_->xcb);
  delete connection_;
}

// Runs at most once, so a test may call it early and the destructor may call it again. The
// connection stays open, but id_ then names a window that is gone.
void X11Parent::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  xcb_destroy_window(connection_->xcb, id_);
  sync();
}

// Asks for the input focus merely because that request has a reply: the server handles a
// connection's requests in order, so the answer proves that the earlier ones are done.
void X11Parent::sync() const {
  std::free(xcb_get_input_focus_reply(connection_->xcb, xcb_get_input_focus(connection_->xcb), nullptr));
}

std::optional<std::uint32_t> X11Parent::child() const {
  Freed<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(connection_->xcb, xcb_query_tree(connection_->xcb, id_), nullptr)};
  // No child and several children both give nothing, as neither names one editor window. The null
  // test comes first because the length call reads the reply.
  if (!tree || xcb_query_tree_children_length(tree.reply) != 1) return std::nullopt;
  return xcb_query_tree_children(tree.reply)[0];
}

std::optional<WindowGeometry> X11Parent::geometry(std::uint32_t window) const {
  xcb_connection_t* xcb = connection_->xcb;
  Freed<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, window), nullptr)};
  Freed<xcb_get_window_attributes_reply_t> attributes{
      xcb_get_window_attributes_reply(xcb, xcb_get_window_attributes(xcb, window), nullptr)};
  if (!geometry || !attributes) return std::nullopt;
  // The position is relative to the window's parent. Viewable also requires mapped ancestors, so a
  // mapped child of an unmapped parent reports false.
  return WindowGeometry{geometry->x, geometry->y, geometry->width, geometry->height,
                        attributes->map_state == XCB_MAP_STATE_VIEWABLE};
}

std::optional<std::vector<std::uint32_t>> X11Parent::pixels(std::uint32_t window) const {
  const std::optional<WindowGeometry> shape = geometry(window);
  if (!shape) return std::nullopt;
  xcb_connection_t* xcb = connection_->xcb;
  std::vector<std::uint32_t> words;
  words.reserve(std::size_t{shape->width} * shape->height);
  // In bands of rows, each well under the server's largest reply.
  constexpr std::uint32_t BAND = 64;
  // A window 150 rows high is read as bands of 64, 64 and 22 rows.
  for (std::uint32_t top = 0; top < shape->height; top += BAND) {
    const std::uint32_t rows = std::min(BAND, shape->height - top);
    Freed<xcb_get_image_reply_t> image{xcb_get_image_reply(
        xcb,
        xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, static_cast<std::int16_t>(top),
                      static_cast<std::uint16_t>(shape->width), static_cast<std::uint16_t>(rows), ~0u),
        nullptr)};
    // The server refuses the image of a window that is not viewable, which arrives here as a null
    // reply.
    if (!image || image->depth != 24) return std::nullopt;
    const std::size_t count = std::size_t{shape->width} * rows;
    // The loop below reads four bytes per pixel, so a shorter, more tightly packed image is turned
    // down before it can be read past its end.
    if (static_cast<std::size_t>(xcb_get_image_data_length(image.reply)) < count * 4) return std::nullopt;
    const std::uint8_t* data = xcb_get_image_data(image.reply);
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t word;
      std::memcpy(&word, data + i * 4, 4);
      // The top byte is padding at depth 24 and may hold anything, so it is cleared to let words
      // compare equal.
      words.push_back(word & 0xffffff);
    }
  }
  return words;
}

void X11Parent::set_resources(std::string_view text) const {
  xcb_connection_t* xcb = connection_->xcb;
  if (text.empty()) {
    xcb_delete_property(xcb, connection_->screen->root, XCB_ATOM_RESOURCE_MANAGER);
  } else {
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, connection_->screen->root, XCB_ATOM_RESOURCE_MANAGER,
                        XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(text.size()), text.data());
  }
  sync();
}

bool X11Parent::server_has_shm() const {
  // This reply is cached by the connection and must not be freed, unlike the others.
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_->xcb, &xcb_shm_id);
  return shm && shm->present;
}

std::optional<std::uint32_t> X11Parent::cursor_serial() const {
  xcb_connection_t* xcb = connection_->xcb;
  // XFixes requires a client to announce its version before other requests; the answer itself is
  // not needed.
  std::free(xcb_xfixes_query_version_reply(xcb, xcb_xfixes_query_version(xcb, 4, 0), nullptr));
  Freed<xcb_xfixes_get_cursor_image_reply_t> image{
      xcb_xfixes_get_cursor_image_reply(xcb, xcb_xfixes_get_cursor_image(xcb), nullptr)};
  if (!image) return std::nullopt;
  return image->cursor_serial;
}

std::optional<std::uint32_t> X11Parent::embed_flags(std::uint32_t window) const {
  xcb_connection_t* xcb = connection_->xcb;
  const char name[] = "_XEMBED_INFO";
  Freed<xcb_intern_atom_reply_t> atom{
      xcb_intern_atom_reply(xcb, xcb_intern_atom(xcb, 1, sizeof name - 1, name), nullptr)};
  if (!atom || atom->atom == XCB_ATOM_NONE) return std::nullopt;
  Freed<xcb_get_property_reply_t> info{
      xcb_get_property_reply(xcb, xcb_get_property(xcb, 0, window, atom->atom, atom->atom, 0, 2), nullptr)};
  // Two 32-bit words make 8 bytes. A missing property, another type or a single word fails this
  // test, so index 1 below is within the value.
  if (!info || info->format != 32 || xcb_get_property_value_length(info.reply) != 8) return std::nullopt;
  return static_cast<const std::uint32_t*>(xcb_get_property_value(info.reply))[1];
}

void X11Parent::move_to(std::uint32_t window, std::int32_t x, std::int32_t y) const {
  xcb_connection_t* xcb = connection_->xcb;
  // XTest takes the pointer's position in root coordinates, so the point inside the window is
  // translated first.
  Freed<xcb_translate_coordinates_reply_t> at{xcb_translate_coordinates_reply(
      xcb,
      xcb_translate_coordinates(xcb, window, connection_->screen->root, static_cast<std::int16_t>(x),
                                static_cast<std::int16_t>(y)),
      nullptr)};
  if (!at) return;
  xcb_test_fake_input(xcb, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, connection_->screen->root, at->dst_x, at->dst_y, 0);
  sync();
}

// Sends one half of a click: the button stays down on the server until a second call with press
// false.
void X11Parent::button(std::uint8_t button, bool press) const {
  xcb_test_fake_input(connection_->xcb, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME,
                      XCB_NONE, 0, 0, 0);
  sync();
}

void X11Parent::key(std::uint8_t keycode, bool press) const {
  xcb_test_fake_input(connection_->xcb, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE,
                      0, 0, 0);
  sync();
}

std::optional<std::uint8_t> X11Parent::keycode_of(std::uint32_t keysym) const {
  xcb_connection_t* xcb = connection_->xcb;
  const xcb_setup_t* setup = xcb_get_setup(xcb);
  const std::uint8_t first = setup->min_keycode;
  const std::uint8_t count = static_cast<std::uint8_t>(setup->max_keycode - first + 1);
  Freed<xcb_get_keyboard_mapping_reply_t> map{
      xcb_get_keyboard_mapping_reply(xcb, xcb_get_keyboard_mapping(xcb, first, count), nullptr)};
  if (!map) return std::nullopt;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.reply);
  const int per = map->keysyms_per_keycode;
  for (int code = 0; code < count; ++code) {
    // The table holds a row of per symbols for each keycode, and only the first, unshifted one is
    // compared. With a first keycode of 8, row 30 starts at syms[30 * per] and gives keycode 38.
    if (per > 0 && syms[code * per] == keysym) return static_cast<std::uint8_t>(first + code);
  }
  return std::nullopt;
}

std::uint32_t X11Parent::focus() const {
  Freed<xcb_get_input_focus_reply_t> focus{
      xcb_get_input_focus_reply(connection_->xcb, xcb_get_input_focus(connection_->xcb), nullptr)};
  // Zero also is the server's own value for no focus, so a failed query looks the same.
  return focus ? focus->focus : 0;
}

void X11Parent::set_focus(std::uint32_t window) const {
  // If the window goes away while focused, the focus reverts to the pointer root.
  xcb_set_input_focus(connection_->xcb, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
  sync();
}

}  // namespace quillframe::test
