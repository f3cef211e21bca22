// Keysyms as editor keys: the named keys, the modifier keys that give none, characters.

#include "host/x11_keys.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace quillframe {
namespace {

TEST(X11Keys, NamedKeysModifiersAndCharacters) {
  using K = Key::Kind;
  struct Case {
    std::uint32_t keysym;
    // No value means the key press gives no editor key at all, unlike Key::Kind::Other, which is a
    // key without a name of its own here.
    std::optional<Key> key;
  };
  // Several keysyms may share a key: Prior and Next are X's names for the page keys, and
  // ISO_Left_Tab is what Shift+Tab usually sends. Keypad keys follow their keysym, so KP_Left is
  // an arrow while KP_7 is the character 7. Letters keep their case, and characters outside ASCII
  // arrive as one code point.
  const Case cases[] = {
      {XKB_KEY_Return, Key::of(K::Enter)},         {XKB_KEY_KP_Enter, Key::of(K::Enter)},
      {XKB_KEY_Prior, Key::of(K::PageUp)},         {XKB_KEY_Next, Key::of(K::PageDown)},
      {XKB_KEY_ISO_Left_Tab, Key::of(K::Tab)},     {XKB_KEY_Tab, Key::of(K::Tab)},
      {XKB_KEY_BackSpace, Key::of(K::Backspace)},  {XKB_KEY_KP_Delete, Key::of(K::Delete)},
      {XKB_KEY_Escape, Key::of(K::Escape)},        {XKB_KEY_KP_Left, Key::of(K::ArrowLeft)},
      {XKB_KEY_Home, Key::of(K::Home)},            {XKB_KEY_End, Key::of(K::End)},
      {XKB_KEY_a, Key::of_char(U'a')},             {XKB_KEY_V, Key::of_char(U'V')},
      {XKB_KEY_KP_7, Key::of_char(U'7')},          {XKB_KEY_space, Key::of_char(U' ')},
      {XKB_KEY_odiaeresis, Key::of_char(U'ö')},    {XKB_KEY_EuroSign, Key::of_char(U'€')},
      {XKB_KEY_F5, Key::of(K::Other)},             {XKB_KEY_Insert, Key::of(K::Other)},
      {XKB_KEY_Shift_L, std::nullopt},             {XKB_KEY_Control_R, std::nullopt},
      {XKB_KEY_Alt_L, std::nullopt},               {XKB_KEY_Super_L, std::nullopt},
      {XKB_KEY_Meta_L, std::nullopt},              {XKB_KEY_Caps_Lock, std::nullopt},
      {XKB_KEY_Num_Lock, std::nullopt},            {XKB_KEY_ISO_Level3_Shift, std::nullopt},
      {XKB_KEY_Mode_switch, std::nullopt},         {XKB_KEY_ISO_Next_Group, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(key_for_keysym(c.keysym), c.key) << std::hex << c.keysym;
}

}  // namespace
}  // namespace quillframe
