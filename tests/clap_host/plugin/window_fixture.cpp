/*
 * Gives the editor window tests an X parent window to open the editor in, and pixel frames to
 * compare with it. The fixture opens a parent before each test body, and a test may replace it
 * with one of another size. Two routes produce a frame: rendering the editor view in this process,
 * or running the snapshot command and loading its PNG. Both yield rows from top to bottom with the
 * top byte of each word cleared, so frames can be compared index by index.
 */
#include "window_fixture.h"

#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "clap/instance_editor.h"
#include "editor/editor_view.h"
#include "quenbury/plugin.h"
#include "ui/faceplate_source.h"
#include "ui/pixmap.h"

namespace quillframe::test {

bool x_tests_required() {
  const char* required = std::getenv("QUENBURY_X_TESTS");
  return required && std::strcmp(required, "required") == 0;
}

// On failure the previous parent stays in place. On success the new one is already open when the
// assignment releases the old one.
bool WindowTest::make_parent(std::uint32_t width, std::uint32_t height, std::int16_t x, std::int16_t y) {
  auto opened = X11Parent::open(width, height, x, y);
  if (!opened) {
    if (x_tests_required()) ADD_FAILURE() << opened.error();
    return false;
  }
  parent = std::move(opened.value());
  return true;
}

void WindowTest::SetUp() {
  if (make_parent()) return;
  if (x_tests_required()) GTEST_FAIL() << "scripts/test started an X server, but it cannot be reached";
  GTEST_SKIP() << "no X server";
}

bool WindowTest::open_in(Session& s) const { return open_in(s, *parent); }

// The editor must exist before it can be given a parent, so a failed create skips set_parent.
bool WindowTest::open_in(Session& s, const X11Parent& in) const {
  return s->gui()->create(s->clap(), CLAP_WINDOW_API_X11, false) && s->gui()->set_parent(s->clap(), in.window());
}

std::uint32_t WindowTest::editor_window() const { return parent->child().value_or(0); }

xcb_atom_t intern_atom(xcb_connection_t* xcb, const char* name) {
  // The 0 asks the server to create the atom if the name is new. Waiting for the reply costs a
  // round trip, and a null reply becomes None.
  auto* reply = xcb_intern_atom_reply(xcb, xcb_intern_atom(xcb, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return value;
}

void answer_selection(xcb_connection_t* xcb, const xcb_selection_request_event_t& request, xcb_atom_t property) {
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.property = property;
  xcb_send_event(xcb, 0, request.requestor, 0, reinterpret_cast<const char*>(&notify));
  // xcb buffers requests, so without the flush the requestor could wait for its answer.
  xcb_flush(xcb);
}

void pump_for(Session& s, std::chrono::milliseconds time) {
  pump_until(s, [] { return false; }, time);
}

std::vector<std::uint32_t> reference_frame(float zoom, double scale) {
  const ProductRecord& product = quenbury::QuenburyPlugin::record();
  InstanceEditor instance = instance_editor(product);
  EditorView view(instance.editor, faceplate_source(*product.faceplate));
  // Zoom and scale act only through their product: zoom 1.5 at scale 2 renders at 3.
  view.set_scale(static_cast<float>(zoom * scale));
  view.set_badge(std::string(product.badge));
  const PixelSize size = view.frame_size();
  std::optional<Pixmap> frame = Pixmap::create(static_cast<int>(size.width), static_cast<int>(size.height));
  if (!frame) return {};
  view.render(instance.editor, *frame);
  std::vector<std::uint32_t> words;
  words.reserve(std::size_t{size.width} * size.height);
  PixelAccess access(*frame);
  for (int y = 0; y < frame->height(); ++y) {
    for (int x = 0; x < frame->width(); ++x) words.push_back(pack_pixel(access.get(x, y)) & 0xffffff);
  }
  return words;
}

std::optional<std::vector<std::uint32_t>> snapshot_frame(float zoom, double scale) {
  const std::string out = testing::TempDir() + "window-snapshot-" + std::to_string(getpid()) + ".png";
  const std::string command = std::string(QUENBURY_SNAPSHOT_COMMAND) + " --zoom " + std::to_string(zoom) +
                              " --scale " + std::to_string(scale) + " --out \"" + out + "\" >/dev/null";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  cairo_surface_t* png = cairo_image_surface_create_from_png(out.c_str());
  // The pixels are in memory by now, so the file can go, even when loading failed.
  std::remove(out.c_str());
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(png);
    return std::nullopt;
  }
  const int width = cairo_image_surface_get_width(png);
  const int height = cairo_image_surface_get_height(png);
  const int stride = cairo_image_surface_get_stride(png);
  const unsigned char* data = cairo_image_surface_get_data(png);
  std::vector<std::uint32_t> words;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t word;
      // Rows start a stride apart, which may exceed width * 4.
      std::memcpy(&word, data + y * stride + x * 4, 4);
      words.push_back(word & 0xffffff);
    }
  }
  cairo_surface_destroy(png);
  return words;
}

std::size_t differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  // Sizes 100 and 80 count as 100 differences, but two empty frames count as 0, so callers must
  // rule out an empty reference first.
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
  return count;
}

}  // namespace quillframe::test
