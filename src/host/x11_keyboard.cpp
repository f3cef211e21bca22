/*
 * Reads the server's core keyboard through XKB and answers which keysym a key gives under a key
 * event's state. open() sets up the extension, loads the keymap and then subscribes to its
 * changes; handle() reloads on those events, and keysym() uses whichever keymap was loaded last.
 * The modifier masks are worked out again with each successful load, so they match the keymap in
 * use.
 */
#include "host/x11_keyboard.h"

#define explicit explicit_  // xcb/xkb.h names a struct member `explicit`
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-names.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace quillframe {
namespace {

constexpr std::uint16_t CORE_MODIFIERS = 0xff;

// The core bit of a real modifier named in the keymap; none when the keymap lacks the name.
std::uint16_t mask_of(xkb_keymap* keymap, const char* name) {
  const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
  // Indices 0 to 7 are the real modifiers, which have a bit in the core state; index 3, for
  // instance, gives 0x08. A higher index is a virtual modifier, with no core bit.
  if (index == XKB_MOD_INVALID || index >= 8) return 0;
  return static_cast<std::uint16_t>(1u << index);
}

// XKB's own events share one response type and carry their kind in the second byte.
struct XkbAnyEvent {
  std::uint8_t response_type;
  std::uint8_t xkb_type;
  std::uint16_t sequence;
  xcb_timestamp_t time;
  std::uint8_t device_id;
};

}  // namespace

std::unique_ptr<X11Keyboard> X11Keyboard::open(xcb_connection_t* xcb) {
  std::uint8_t first_event = 0;
  if (!xkb_x11_setup_xkb_extension(xcb, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &first_event, nullptr)) {
    return nullptr;
  }
  // Owned from here on, so an early return below frees whatever was already acquired; the
  // destructor skips the pointers still null.
  std::unique_ptr<X11Keyboard> keyboard(new X11Keyboard());
  keyboard->xcb_ = xcb;
  keyboard->first_event_ = first_event;
  keyboard->device_ = xkb_x11_get_core_keyboard_device_id(xcb);
  keyboard->context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (keyboard->device_ < 0 || !keyboard->context_ || !keyboard->load()) return nullptr;
  const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
  const std::uint16_t map_parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                  XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                  XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                                  XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
  // Both events are selected whole, which is why no detail structure follows.
  xcb_xkb_select_events(xcb, static_cast<xcb_xkb_device_spec_t>(keyboard->device_), events, 0, events, map_parts,
                        map_parts, nullptr);
  return keyboard;
}

X11Keyboard::~X11Keyboard() {
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  if (context_) xkb_context_unref(context_);
}

// Builds the new keymap and state completely before letting go of the old ones, so a failed reload
// leaves the previous keymap, state and masks working.
bool X11Keyboard::load() {
  xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_, xcb_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!keymap) return false;
  xkb_state* state = xkb_state_new(keymap);
  if (!state) {
    xkb_keymap_unref(keymap);
    return false;
  }
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  state_ = state;
  masks_ = ModifierMasks{mask_of(keymap, XKB_MOD_NAME_SHIFT), mask_of(keymap, XKB_MOD_NAME_CTRL),
                         mask_of(keymap, XKB_MOD_NAME_ALT), mask_of(keymap, XKB_MOD_NAME_LOGO)};
  return true;
}

std::uint32_t X11Keyboard::keysym(std::uint8_t keycode, std::uint16_t state) const {
  // The core state carries the modifiers in its low byte and the XKB group in bits 13 and 14.
  const xkb_layout_index_t group = (state >> 13) & 3;
  // Overwrites the modifiers and group in full, so no key presses or releases need tracking and
  // nothing carries over from the previous call. State 0x2001, for example, is group 1 with Shift
  // held.
  xkb_state_update_mask(state_, state & CORE_MODIFIERS, 0, 0, 0, 0, group);
  return xkb_state_key_get_one_sym(state_, keycode);
}

bool X11Keyboard::handle(const xcb_generic_event_t& event) {
  // The top bit marks events sent by another client and is masked off before comparing.
  if ((event.response_type & 0x7f) != first_event_) return false;
  const auto& any = reinterpret_cast<const XkbAnyEvent&>(event);
  if (any.xkb_type == XCB_XKB_NEW_KEYBOARD_NOTIFY) {
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(xcb_);
    // A failed lookup gives a negative id, and the old device is then kept.
    if (device >= 0) device_ = device;
    load();
  } else if (any.xkb_type == XCB_XKB_MAP_NOTIFY && any.device_id == device_) {
    load();
  }
  // Other XKB kinds, and map changes of other devices, count as handled too, though they reload
  // nothing.
  return true;
}

}  // namespace quillframe
