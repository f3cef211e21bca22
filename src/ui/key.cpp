/*
 * Turns a key's name into a Key by trying, in order, the named keys, the modifier names, and a
 * single character. Modifier names give no key at all, while whatever matches nothing becomes
 * Other.
 */
#include "ui/key.h"

#include <array>
#include <utility>

#include "base/utf8.h"

namespace quillframe {
namespace {

constexpr std::array<std::pair<std::string_view, Key::Kind>, 13> NAMED_KEYS = {{
    {"Enter", Key::Kind::Enter},
    {"Escape", Key::Kind::Escape},
    {"Backspace", Key::Kind::Backspace},
    {"Delete", Key::Kind::Delete},
    {"Tab", Key::Kind::Tab},
    {"ArrowUp", Key::Kind::ArrowUp},
    {"ArrowDown", Key::Kind::ArrowDown},
    {"ArrowLeft", Key::Kind::ArrowLeft},
    {"ArrowRight", Key::Kind::ArrowRight},
    {"Home", Key::Kind::Home},
    {"End", Key::Kind::End},
    {"PageUp", Key::Kind::PageUp},
    {"PageDown", Key::Kind::PageDown},
}};

constexpr std::array<std::string_view, 7> MODIFIER_KEYS = {
    "Fn", "Alt", "AltGraph", "CapsLock", "Control", "Meta", "Shift",
};

// The scalar value of a text that is exactly one well-formed UTF-8 character.
std::optional<char32_t> single_character(std::string_view text) {
  // No UTF-8 character is longer than 4 bytes. Validity is checked first because the length and
  // bit masks below trust the lead byte.
  if (text.empty() || text.size() > 4 || !is_valid_utf8(text)) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // Rejects longer texts: "ab" has a 1-byte lead but 2 bytes.
  if (length != text.size()) return std::nullopt;
  static constexpr unsigned char LEAD_BITS[] = {0x7F, 0x1F, 0x0F, 0x07};
  // For the bytes C3 A9, the lead keeps 3, and 3 shifted left by 6 plus 0x29 gives 233, U+00E9.
  char32_t value = lead & LEAD_BITS[length - 1];
  for (std::size_t i = 1; i < length; ++i) {
    value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  }
  return value;
}

}  // namespace

std::optional<Key> Key::from_name(std::string_view name) {
  for (const auto& [key_name, kind] : NAMED_KEYS) {
    if (name == key_name) return Key::of(kind);
  }
  // Must come before the fallback, which would otherwise report "Shift" as Other.
  for (const std::string_view modifier : MODIFIER_KEYS) {
    if (name == modifier) return std::nullopt;
  }
  if (const auto character = single_character(name)) return Key::of_char(*character);
  return Key::of(Kind::Other);
}

}  // namespace quillframe
