#include "clap_host/x11_parent.h"

#include <xcb/xcb.h>

namespace quillframe::test {

struct X11Parent::Connection {
  xcb_connection_t* xcb;
};

Result<std::unique_ptr<X11Parent>> X11Parent::open(std::uint32_t width, std::uint32_t height) {
  xcb_connection_t* xcb = xcb_connect(nullptr, nullptr);
  if (!xcb || xcb_connection_has_error(xcb)) {
    if (xcb) xcb_disconnect(xcb);
    return fail("no X server to open a parent window on");
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data;
  std::unique_ptr<X11Parent> parent(new X11Parent());
  parent->connection_ = new Connection{xcb};
  parent->id_ = xcb_generate_id(xcb);
  xcb_create_window(xcb, XCB_COPY_FROM_PARENT, parent->id_, screen->root, 0, 0, static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0,
                    nullptr);
  xcb_map_window(xcb, parent->id_);
  xcb_flush(xcb);
  parent->window_.api = CLAP_WINDOW_API_X11;
  parent->window_.x11 = parent->id_;
  return parent;
}

X11Parent::~X11Parent() {
  if (!connection_) return;
  xcb_destroy_window(connection_->xcb, id_);
  xcb_flush(connection_->xcb);
  xcb_disconnect(connection_->xcb);
  delete connection_;
}

}  // namespace quillframe::test
