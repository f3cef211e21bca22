/*
 * Opens the program's top-level X11 window on its own xcb connection and hands its id on as a CLAP
 * window for the editor to live in. The caller watches fd() and calls take_events(), which drains
 * the queue and folds it into one summary of close, new size and lost connection. width_ and
 * height_ hold the last size asked for or reported, and both resize() and take_events() use them
 * to drop changes that are none. banner_text_ decides whether the message strip is shown: empty
 * means hidden. decode_icons() prepares the images that open() puts on the window.
 */
#include "top_window.h"

#include <spng.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quenbury::standalone {
namespace {

using quillframe::fail;

constexpr uint16_t BANNER_HEIGHT = 22;
// Both colours go to the server as raw pixel values, so they count on a visual laid out as
// 0xRRGGBB.
constexpr uint32_t BANNER_BACKGROUND = 0x7a1c1c;
constexpr uint32_t BANNER_TEXT = 0xffffff;
// The literal adds the last NUL itself, so sizeof gives the full 18 bytes: 8 + 1 + 8 + 1. A strlen
// would stop after the instance.
constexpr char WM_CLASS_VALUE[] = "quenbury\0Quenbury";  // instance, then class

// Waits for a reply, so each call costs a round trip to the server. XCB_ATOM_NONE means that the
// request failed.
xcb_atom_t atom(xcb_connection_t* xcb, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(xcb, xcb_intern_atom(xcb, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return value;
}

}  // namespace

// Owns the X connection. Disconnecting makes the server destroy the windows and the graphics
// context made on it, so nothing else needs to be released one by one.
struct TopWindow::Connection {
  xcb_connection_t* xcb = nullptr;
  const xcb_screen_t* screen = nullptr;
  // Looked up once in open() and kept, because take_events() compares client messages with these
  // two atoms.
  xcb_atom_t protocols = XCB_ATOM_NONE;
  xcb_atom_t delete_window = XCB_ATOM_NONE;
  xcb_window_t banner = XCB_NONE;
  xcb_gcontext_t banner_gc = XCB_NONE;
  ~Connection() {
    if (xcb) xcb_disconnect(xcb);
  }
};

quillframe::Result<std::unique_ptr<TopWindow>> TopWindow::open(const std::string& title, uint32_t width,
                                                               uint32_t height, std::span<const IconImage> icons) {
  // The window owns its connection from here on, so a failing return below also disconnects.
  std::unique_ptr<TopWindow> window(new TopWindow());
  window->connection_ = std::make_unique<Connection>();
  Connection& c = *window->connection_;
  c.xcb = xcb_connect(nullptr, nullptr);
  if (!c.xcb || xcb_connection_has_error(c.xcb)) {
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY is reported like an unset one.
    return fail(std::string("cannot open a window: no X display") +
                (display && *display ? std::string(" at ") + display : " (DISPLAY is not set)") +
                " (use --no-editor to run without one)");
  }
  c.screen = xcb_setup_roots_iterator(xcb_get_setup(c.xcb)).data;
  xcb_connection_t* xcb = c.xcb;
  window->id_ = xcb_generate_id(xcb);
  window->width_ = width;
  window->height_ = height;
  // The values must stand in the order of their mask bits, background before event mask. Structure
  // events bring the size changes; exposure events of the window itself need no answer, as the
  // server paints its background.
  const uint32_t values[] = {c.screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE};
  xcb_create_window(xcb, XCB_COPY_FROM_PARENT, window->id_, c.screen->root, 0, 0, static_cast<uint16_t>(width),
                    static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, c.screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);

  // The title is set twice: WM_NAME for managers that know only the old property, _NET_WM_NAME for
  // those that read UTF-8.
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window->id_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<uint32_t>(title.size()), title.data());
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window->id_, atom(xcb, "_NET_WM_NAME"), atom(xcb, "UTF8_STRING"), 8,
                      static_cast<uint32_t>(title.size()), title.data());
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window->id_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      sizeof WM_CLASS_VALUE, WM_CLASS_VALUE);
  const uint32_t pid = static_cast<uint32_t>(::getpid());
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window->id_, atom(xcb, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                      &pid);
  c.protocols = atom(xcb, "WM_PROTOCOLS");
  c.delete_window = atom(xcb, "WM_DELETE_WINDOW");
  // Announces that the program wants to be asked to close. Without it a window manager would
  // usually cut the connection instead, and take_events() would report a loss rather than a close.
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window->id_, c.protocols, XCB_ATOM_ATOM, 32, 1, &c.delete_window);
  // All icons go into one property, each as width, height and then its pixels row by row; a 16 x
  // 16 icon takes 2 + 256 = 258 words.
  std::vector<uint32_t> icon_words;
  for (const IconImage& icon : icons) {
    icon_words.push_back(icon.width);
    icon_words.push_back(icon.height);
    icon_words.insert(icon_words.end(), icon.argb.begin(), icon.argb.end());
  }
  if (!icon_words.empty()) {
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window->id_, atom(xcb, "_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32,
                        static_cast<uint32_t>(icon_words.size()), icon_words.data());
  }

  // The banner: a child kept unmapped until there is something to say.
  c.banner = xcb_generate_id(xcb);
  const uint32_t banner_values[] = {BANNER_BACKGROUND, XCB_EVENT_MASK_EXPOSURE};
  xcb_create_window(xcb, XCB_COPY_FROM_PARENT, c.banner, window->id_, 0, 0, static_cast<uint16_t>(width),
                    BANNER_HEIGHT, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, c.screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, banner_values);
  const xcb_font_t font = xcb_generate_id(xcb);
  // Checked, because a server may lack this font. The check below waits for the answer; on an
  // error the context is made without a font and the server's default serves.
  xcb_void_cookie_t opened = xcb_open_font_checked(xcb, font, 5, "fixed");
  c.banner_gc = xcb_generate_id(xcb);
  if (xcb_generic_error_t* error = xcb_request_check(xcb, opened)) {
    std::free(error);
    const uint32_t gc_values[] = {BANNER_TEXT, BANNER_BACKGROUND};
    xcb_create_gc(xcb, c.banner_gc, c.banner, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND, gc_values);
  } else {
    const uint32_t gc_values[] = {BANNER_TEXT, BANNER_BACKGROUND, font};
    xcb_create_gc(xcb, c.banner_gc, c.banner, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT, gc_values);
    // The graphics context keeps the font alive after its id is closed.
    xcb_close_font(xcb, font);
  }

  // Mapped last, so the window manager finds the title, class, protocols and icon already there
  // when it first sees the window.
  xcb_map_window(xcb, window->id_);
  xcb_flush(xcb);
  if (xcb_connection_has_error(xcb)) return fail("cannot open a window: the X connection broke");
  window->clap_window_.api = CLAP_WINDOW_API_X11;
  window->clap_window_.x11 = window->id_;
  return window;
}

// Defined here because Connection is a complete type only in this file, and its unique_ptr needs
// that to delete it.
TopWindow::~TopWindow() = default;

// Becomes readable when the server sends something. Events that xcb has already read into its own
// queue do not show here; take_events() drains those too.
int TopWindow::fd() const { return xcb_get_file_descriptor(connection_->xcb); }

void TopWindow::set_limits(const SizeLimits& limits) {
  // WM_SIZE_HINTS, as ICCCM lays it out: flags, four obsolete words, the minimum and maximum
  // sizes, the increments, the smallest and largest aspect, the base size and the gravity.
  constexpr uint32_t MIN_SIZE = 1u << 4, MAX_SIZE = 1u << 5, ASPECT = 1u << 7;
  // Only the fields named by the flags count, so the zeros for increments, base size and gravity
  // are ignored. Each aspect is a width over a height, and both share aspect_height.
  const uint32_t hints[18] = {MIN_SIZE | MAX_SIZE | ASPECT, 0, 0, 0, 0,
                              limits.min_width, limits.min_height, limits.max_width, limits.max_height, 0, 0,
                              limits.narrowest_width, limits.aspect_height, limits.widest_width, limits.aspect_height,
                              0, 0, 0};
  xcb_change_property(connection_->xcb, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                      32, 18, hints);
  xcb_flush(connection_->xcb);
}

void TopWindow::resize(uint32_t width, uint32_t height) {
  if (width == width_ && height == height_) return;
  const uint32_t size[] = {width, height};
  xcb_configure_window(connection_->xcb, id_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  // Recorded before the server answers, so the notification of this very size is not reported as a
  // resize. If the window manager grants another size, take_events() sees the difference and
  // reports it.
  width_ = width;
  height_ = height;
  // A hidden banner may keep its old width, since show_banner() sets the width each time it shows
  // one.
  if (!banner_text_.empty()) {
    const uint32_t banner_width = width;
    xcb_configure_window(connection_->xcb, connection_->banner, XCB_CONFIG_WINDOW_WIDTH, &banner_width);
  }
  xcb_flush(connection_->xcb);
}

void TopWindow::show_banner(const std::string& text) {
  xcb_connection_t* xcb = connection_->xcb;
  banner_text_ = text;
  if (text.empty()) {
    xcb_unmap_window(xcb, connection_->banner);
  } else {
    // Raised above its siblings each time, because a child created after the banner, such as the
    // editor, would otherwise cover it. The values follow the order of their mask bits, width
    // before stacking.
    const uint32_t placement[] = {width_, XCB_STACK_MODE_ABOVE};
    xcb_configure_window(xcb, connection_->banner, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_STACK_MODE, placement);
    xcb_map_window(xcb, connection_->banner);
    draw_banner();
  }
  xcb_flush(xcb);
}

// Draws the current text again from the start; does nothing while the banner is hidden. It does
// not flush, which is left to the callers.
void TopWindow::draw_banner() {
  if (banner_text_.empty()) return;
  xcb_connection_t* xcb = connection_->xcb;
  // Zero width and height mean up to the far edges. The text request paints only behind its own
  // characters, so the end of a longer earlier message would stay visible without this.
  xcb_clear_area(xcb, 0, connection_->banner, 0, 0, 0, 0);
  // The core text request takes at most 255 bytes.
  const uint8_t length = static_cast<uint8_t>(std::min<size_t>(banner_text_.size(), 255));
  xcb_image_text_8(xcb, length, connection_->banner, connection_->banner_gc, 8, 15, banner_text_.data());
}

// Takes everything queued without waiting. Several size changes in one call leave only the last in
// the summary, and a close request is kept whatever follows it.
WindowEvents TopWindow::take_events() {
  WindowEvents events;
  xcb_connection_t* xcb = connection_->xcb;
  while (xcb_generic_event_t* event = xcb_poll_for_event(xcb)) {
    // The top bit marks events that another client sent, as the window manager does with close
    // requests: 33 arrives as 161 and is masked back to 33.
    switch (event->response_type & 0x7f) {
      case XCB_CLIENT_MESSAGE: {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (message->window == id_ && message->type == connection_->protocols && message->format == 32 &&
            message->data.data32[0] == connection_->delete_window) {
          events.close = true;
        }
        break;
      }
      case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        // A mere move also arrives here, with an unchanged size, and is not reported.
        if (configure->window == id_ && (configure->width != width_ || configure->height != height_)) {
          width_ = configure->width;
          height_ = configure->height;
          events.resized = std::pair<uint32_t, uint32_t>(width_, height_);
        }
        break;
      }
      case XCB_EXPOSE:
        if (reinterpret_cast<const xcb_expose_event_t*>(event)->window == connection_->banner) draw_banner();
        break;
      // Errors of unchecked requests come through the same queue with type 0; they are dropped
      // here and freed like the rest.
      default:
        break;
    }
    std::free(event);
  }
  // Asked after the loop, because a broken connection also makes the poll return null, just as an
  // empty queue does.
  if (xcb_connection_has_error(xcb)) events.lost = true;
  xcb_flush(xcb);
  return events;
}

// A picture that cannot be decoded is left out and the others are still returned, so the result
// may be shorter than the input, or empty.
std::vector<IconImage> decode_icons(std::span<const std::span<const uint8_t>> pngs) {
  std::vector<IconImage> icons;
  for (const auto& png : pngs) {
    spng_ctx* ctx = spng_ctx_new(0);
    if (!ctx) continue;
    spng_ihdr header{};
    size_t size = 0;
    std::vector<uint8_t> rgba;
    int status = spng_set_png_buffer(ctx, png.data(), png.size());
    // Each step runs only if the ones before it succeeded, so one status covers them all and the
    // context is freed in one place.
    if (status == 0) status = spng_get_ihdr(ctx, &header);
    if (status == 0) status = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
    if (status == 0) {
      rgba.resize(size);
      status = spng_decode_image(ctx, rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    }
    spng_ctx_free(ctx);
    // Exactly four bytes per pixel, so argb gets width x height entries. The icon property depends
    // on that: a wrong count would shift every icon after it.
    if (status != 0 || size != size_t{header.width} * header.height * 4) continue;
    IconImage icon{header.width, header.height, {}};
    icon.argb.reserve(size / 4);
    for (size_t i = 0; i < size; i += 4) {
      // Reorders the bytes R, G, B, A into one word with alpha on top: 10 20 30 ff in hex becomes
      // 0xff102030.
      icon.argb.push_back(uint32_t{rgba[i + 3]} << 24 | uint32_t{rgba[i]} << 16 | uint32_t{rgba[i + 1]} << 8 |
                          rgba[i + 2]);
    }
    icons.push_back(std::move(icon));
  }
  return icons;
}

}  // namespace quenbury::standalone
