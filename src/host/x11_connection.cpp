/*
 * Opens the link to the X server, reads the screen, visual and limits once, then serves checked
 * requests, atoms and events over it. Opening yields a complete object or an error text with the
 * link closed again. Events taken by someone waiting for a particular answer can be put aside, and
 * are handed out again before newer ones.
 */
#include "host/x11_connection.h"

#include <xcb/shm.h>

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace quillframe {
namespace {

constexpr std::uint32_t RED_MASK = 0xff0000;
constexpr std::uint32_t GREEN_MASK = 0x00ff00;
constexpr std::uint32_t BLUE_MASK = 0x0000ff;

// The screen's 24-bit TrueColor visual with 8-bit red, green and blue in the low three bytes.
const xcb_visualtype_t* true_colour_visual(const xcb_screen_t& screen) {
  for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem; xcb_depth_next(&depths)) {
    if (depths.data->depth != 24) continue;
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
      const xcb_visualtype_t* v = visuals.data;
      if (v->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v->red_mask == RED_MASK && v->green_mask == GREEN_MASK &&
          v->blue_mask == BLUE_MASK) {
        return v;
      }
    }
  }
  return nullptr;
}

// The server's 32-bit pixels for depth 24.
bool has_32_bit_pixels(const xcb_setup_t& setup) {
  for (auto formats = xcb_setup_pixmap_formats_iterator(&setup); formats.rem; xcb_format_next(&formats)) {
    if (formats.data->depth == 24) return formats.data->bits_per_pixel == 32;
  }
  return false;
}

xcb_atom_t intern(xcb_connection_t* xcb, const char* name) {
  // The 0 (only_if_exists) makes the server create a missing atom, so None comes back only when
  // the request got no reply.
  auto cookie = xcb_intern_atom(xcb, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(xcb, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// Indexed by the core error code, so the order must stay: 3 gives "BadWindow", while 18 and above
// become a number, as in "error 128".
constexpr std::array<const char*, 18> ERROR_NAMES = {
    "Success",  "BadRequest", "BadValue",  "BadWindow",   "BadPixmap",         "BadAtom",
    "BadCursor", "BadFont",   "BadMatch",  "BadDrawable", "BadAccess",         "BadAlloc",
    "BadColor", "BadGC",      "BadIDChoice", "BadName",   "BadLength",         "BadImplementation",
};

}  // namespace

std::string x11_error_name(std::uint8_t code) {
  if (code < ERROR_NAMES.size()) return ERROR_NAMES[code];
  return "error " + std::to_string(code);
}

Result<std::unique_ptr<X11Connection>> X11Connection::open() {
  int screen_number = 0;
  xcb_connection_t* xcb = xcb_connect(nullptr, &screen_number);
  // xcb_connect reports failure through an object in an error state, which still has to be
  // released with xcb_disconnect.
  if (!xcb || xcb_connection_has_error(xcb)) {
    if (xcb) xcb_disconnect(xcb);
    return fail("cannot connect to the X server");
  }
  std::unique_ptr<X11Connection> connection(new X11Connection());
  // From here the object owns the link, so each early return below disconnects it.
  connection->xcb_ = xcb;
  const xcb_setup_t* setup = xcb_get_setup(xcb);
  auto roots = xcb_setup_roots_iterator(setup);
  for (int i = 0; i < screen_number && roots.rem; ++i) xcb_screen_next(&roots);
  if (!roots.rem) return fail("the X server has no such screen");
  connection->screen_ = roots.data;

  const xcb_visualtype_t* visual = true_colour_visual(*roots.data);
  if (!visual) return fail("the X screen has no 24-bit TrueColor visual");
  connection->visual_ = visual->visual_id;
  // Cairo's ARGB32 words are native-endian with blue in the low byte: the visual's own pixels
  // when the server reads images in the same byte order and keeps 32 bits per pixel.
  const bool server_lsb = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  const bool native_lsb = std::endian::native == std::endian::little;
  connection->frame_matches_visual_ = server_lsb == native_lsb && has_32_bit_pixels(*setup);

  connection->atoms_.xembed_info = intern(xcb, "_XEMBED_INFO");
  connection->atoms_.resource_manager = XCB_ATOM_RESOURCE_MANAGER;

  // xcb caches this reply and keeps ownership: it must not be freed, unlike the version reply.
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(xcb, &xcb_shm_id);
  if (shm && shm->present) {
    xcb_shm_query_version_reply_t* version = xcb_shm_query_version_reply(xcb, xcb_shm_query_version(xcb), nullptr);
    connection->has_shm_ = version != nullptr;
    std::free(version);
  }
  // The length is counted in four-byte units: 65535 becomes 262140 bytes.
  connection->max_request_bytes_ = std::size_t{xcb_get_maximum_request_length(xcb)} * 4;
  // Catches a break during the queries above, which would otherwise look like missing atoms or no
  // shared memory.
  if (xcb_connection_has_error(xcb)) return fail("the X connection broke while opening");
  return connection;
}

X11Connection::~X11Connection() {
  if (xcb_) xcb_disconnect(xcb_);
}

Status X11Connection::check(xcb_void_cookie_t cookie, const char* what) const {
  // Waits for the server's verdict and needs the cookie of a _checked request; errors of unchecked
  // ones arrive as events instead.
  xcb_generic_error_t* error = xcb_request_check(xcb_, cookie);
  if (!error) {
    if (broken()) return fail(std::string(what) + ": the X connection broke");
    return {};
  }
  const std::string text = std::string(what) + ": " + x11_error_name(error->error_code);
  std::free(error);
  return fail(text);
}

EventPtr X11Connection::poll_event() {
  // These do not make the descriptor readable, so a loop must drain this method before it sleeps
  // on the descriptor.
  if (!set_aside_.empty()) {
    EventPtr event = std::move(set_aside_.front());
    set_aside_.pop_front();
    return event;
  }
  return EventPtr(xcb_poll_for_event(xcb_));
}

xcb_atom_t X11Connection::atom(const char* name) const { return intern(xcb_, name); }

void X11Connection::sync() const {
  // Requests are handled in order, so this reply proves the earlier ones are done. On a broken
  // link it is null, which free accepts.
  std::free(xcb_get_input_focus_reply(xcb_, xcb_get_input_focus(xcb_), nullptr));
}

}  // namespace quillframe
