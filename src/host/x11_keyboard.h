#pragma once
// X11Keyboard: the server's core keyboard as xkbcommon-x11 reads it: the keysym of a key event
// at the event's own modifier state and group, and the core modifier bits that Shift, Control,
// Alt (Mod1) and Super (Mod4) have by name. The keymap is read again when the server says it
// changed (XKB new-keyboard and map notifications).

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>

#include "host/x11_input.h"

namespace quillframe {

class X11Keyboard {
 public:
  // Nothing when the server has no usable XKB; the window then takes no keys.
  static std::unique_ptr<X11Keyboard> open(xcb_connection_t* xcb);
  ~X11Keyboard();
  X11Keyboard(const X11Keyboard&) = delete;
  X11Keyboard& operator=(const X11Keyboard&) = delete;

  std::uint32_t keysym(std::uint8_t keycode, std::uint16_t state) const;
  const ModifierMasks& masks() const { return masks_; }
  // Handles an XKB event (one whose response type is the extension's); true if it was one.
  bool handle(const xcb_generic_event_t& event);

 private:
  X11Keyboard() = default;
  bool load();

  xcb_connection_t* xcb_ = nullptr;
  std::uint8_t first_event_ = 0;
  std::int32_t device_ = -1;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  ModifierMasks masks_;
};

}  // namespace quillframe
