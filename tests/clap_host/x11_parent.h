#pragma once
// A top-level X11 window standing in for the host's editor frame, for tests that open the
// plug-in's editor inside it, over a connection of the test's own: it finds the editor's child
// window, reads its pixels back, and moves, clicks and types through XTest as a user would.
// Needs an X server ($DISPLAY), such as the Xvfb that scripts/test starts.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "clap/clap_api.h"

namespace quillframe::test {

struct WindowGeometry {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool mapped = false;
};

class X11Parent {
 public:
  // Exact: override-redirect, where asked; Managed: a window a window manager frames and marks
  // with WM_STATE, as it does a host's.
  enum class Placement { Exact, Managed };
  static Result<std::unique_ptr<X11Parent>> open(std::uint32_t width = 1290, std::uint32_t height = 150,
                                                 std::int16_t x = 0, std::int16_t y = 0,
                                                 Placement placement = Placement::Exact);
  ~X11Parent();
  X11Parent(const X11Parent&) = delete;
  X11Parent& operator=(const X11Parent&) = delete;

  // The clap_window_t a host hands to set_parent.
  const clap_window_t* window() const { return &window_; }
  std::uint32_t id() const { return id_; }
  // Destroys the parent window (and so the editor's child) as a host closing its frame would.
  void destroy();

  // The editor's window: the parent's only child, when there is one.
  std::optional<std::uint32_t> child() const;
  std::optional<WindowGeometry> geometry(std::uint32_t window) const;
  // The window's pixels as 0xRRGGBB words, rows top to bottom; nothing when it is not viewable.
  std::optional<std::vector<std::uint32_t>> pixels(std::uint32_t window) const;
  bool server_has_shm() const;
  // Replaces the root window's resource database (RESOURCE_MANAGER); an empty text removes it.
  void set_resources(std::string_view text) const;
  // The flags word of the window's _XEMBED_INFO (1: mapped), when it has the property.
  std::optional<std::uint32_t> embed_flags(std::uint32_t window) const;
  // The serial of the cursor shown at the pointer (XFixes): the same cursor keeps its serial.
  std::optional<std::uint32_t> cursor_serial() const;

  // XTest: the pointer to (x, y) inside the window, buttons and keys pressed and released.
  void move_to(std::uint32_t window, std::int32_t x, std::int32_t y) const;
  void button(std::uint8_t button, bool press) const;
  void key(std::uint8_t keycode, bool press) const;
  // The keycode that types a keysym, when the keyboard has one.
  std::optional<std::uint8_t> keycode_of(std::uint32_t keysym) const;
  std::uint32_t focus() const;
  void set_focus(std::uint32_t window) const;
  // Waits until the server has handled every request sent so far.
  void sync() const;

 private:
  X11Parent() = default;
  struct Connection;
  Connection* connection_ = nullptr;
  std::uint32_t id_ = 0;
  bool destroyed_ = false;
  clap_window_t window_{};
};

}  // namespace quillframe::test
