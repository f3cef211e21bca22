#pragma once
// For the window tests: an Xvfb server of the test's own, with openbox managing it or with a
// stand-in window manager that takes every window and never maps one; a connection that finds
// the program's window and reads its properties, and acts as the user and the window manager do.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process_fixture.h"

struct xcb_connection_t;

namespace quenbury::standalone::testing {

struct Geometry {
  uint32_t width = 0;
  uint32_t height = 0;
  bool viewable = false;
};

class XDisplay {
 public:
  enum class Manager { Openbox, NeverMaps };
  // Nothing when the server or openbox did not come up within seconds.
  static std::unique_ptr<XDisplay> start(Manager manager);
  ~XDisplay();  // stops openbox and the server by their pids
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  const std::string& name() const { return display_; }  // ":N", for DISPLAY

  // The top-level window whose WM_CLASS instance is `instance`, waited for up to seconds.
  std::optional<uint32_t> await_window(const std::string& instance, double seconds);
  std::optional<std::string> text_property(uint32_t window, const std::string& property);
  std::vector<uint32_t> cardinals(uint32_t window, const std::string& property, const std::string& type);
  std::vector<std::string> atom_names(uint32_t window, const std::string& property);
  std::optional<Geometry> geometry(uint32_t window);
  uint32_t parent(uint32_t window);
  uint32_t root() const;
  std::vector<uint32_t> children(uint32_t window);
  // Waits up to seconds for the window to take the size.
  bool await_size(uint32_t window, uint32_t width, uint32_t height, double seconds);
  // The top-left pixel of a window, 0xRRGGBB.
  std::optional<uint32_t> pixel(uint32_t window, int x, int y);

  // As the close button does: asks the window manager to close the window (_NET_CLOSE_WINDOW).
  void close(uint32_t window);
  // As the user's drag of the frame's corner does: the window manager resizes the window.
  void resize_by_manager(uint32_t window, uint32_t width, uint32_t height);
  // The wheel turned over a point of the window, through XTest.
  void wheel(uint32_t window, int x, int y, bool up, int notches);

 private:
  XDisplay() = default;
  void sync();
  std::string display_;
  pid_t server_ = -1;
  pid_t manager_ = -1;
  xcb_connection_t* xcb_ = nullptr;
};

}  // namespace quenbury::standalone::testing
