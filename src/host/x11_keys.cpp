/*
 * Maps a keysym to an editor key in three steps whose order matters. Modifiers are dropped first,
 * then the table is searched for named keys, and what remains is converted to its Unicode
 * character. Keysyms without a printable character end as Other.
 */
#include "host/x11_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <string_view>
#include <utility>

namespace quillframe {
namespace {

// Keypad variants share the name of their main key. ISO_Left_Tab is what Shift+Tab gives on common
// layouts, so it has to be listed beside Tab.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 28> NAMED_KEYSYMS = {{
    {XKB_KEY_Return, "Enter"},        {XKB_KEY_KP_Enter, "Enter"},
    {XKB_KEY_Escape, "Escape"},       {XKB_KEY_BackSpace, "Backspace"},
    {XKB_KEY_Delete, "Delete"},       {XKB_KEY_KP_Delete, "Delete"},
    {XKB_KEY_Tab, "Tab"},             {XKB_KEY_ISO_Left_Tab, "Tab"},
    {XKB_KEY_KP_Tab, "Tab"},          {XKB_KEY_Up, "ArrowUp"},
    {XKB_KEY_KP_Up, "ArrowUp"},       {XKB_KEY_Down, "ArrowDown"},
    {XKB_KEY_KP_Down, "ArrowDown"},   {XKB_KEY_Left, "ArrowLeft"},
    {XKB_KEY_KP_Left, "ArrowLeft"},   {XKB_KEY_Right, "ArrowRight"},
    {XKB_KEY_KP_Right, "ArrowRight"}, {XKB_KEY_Home, "Home"},
    {XKB_KEY_KP_Home, "Home"},        {XKB_KEY_Begin, "Home"},
    {XKB_KEY_End, "End"},             {XKB_KEY_KP_End, "End"},
    {XKB_KEY_Prior, "PageUp"},        {XKB_KEY_KP_Prior, "PageUp"},
    {XKB_KEY_Next, "PageDown"},       {XKB_KEY_KP_Next, "PageDown"},
    {XKB_KEY_KP_Begin, "Home"},       {XKB_KEY_Linefeed, "Enter"},
}};

// Shift_L to Hyper_R, the ISO lock, level and group keys, Mode_switch and Num_Lock.
bool is_modifier(std::uint32_t keysym) {
  // The ISO range ends below ISO_Left_Tab, which therefore still reaches the table.
  return (keysym >= XKB_KEY_Shift_L && keysym <= XKB_KEY_Hyper_R) ||
         (keysym >= XKB_KEY_ISO_Lock && keysym <= XKB_KEY_ISO_Last_Group_Lock) || keysym == XKB_KEY_Mode_switch ||
         keysym == XKB_KEY_Num_Lock;
}

}  // namespace

std::optional<Key> key_for_keysym(std::uint32_t keysym) {
  if (is_modifier(keysym)) return std::nullopt;
  // Searched before the conversion, because Return, Escape, Delete and the like convert to control
  // characters and would come out as Other.
  for (const auto& [sym, name] : NAMED_KEYSYMS) {
    if (sym == keysym) return Key::from_name(name);
  }
  // Gives 0 for a keysym with no character, such as F1, which the test below turns into Other.
  const char32_t character = xkb_keysym_to_utf32(keysym);
  // Control characters are keys without a name here (the named ones are in the table).
  if (character < 0x20 || (character >= 0x7f && character < 0xa0)) return Key::of(Key::Kind::Other);
  return Key::of_char(character);
}

}  // namespace quillframe
