#pragma once
// X11 keysyms as the editor's keys: the named editing and navigation keys through a table of
// the names Key::from_name reads, every modifier keysym as no key at all, and any other keysym
// as the character it stands for (never the text a held Control would turn it into).

#include <cstdint>
#include <optional>

#include "ui/key.h"

namespace quillframe {

// Nothing for a modifier key (Shift, Control, Alt, Super, the locks, AltGr and the group keys).
std::optional<Key> key_for_keysym(std::uint32_t keysym);

}  // namespace quillframe
