#pragma once
// A keyboard key: a character, one of the named editing and navigation keys, or Other.

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillframe {

struct Key {
  enum class Kind : std::uint8_t {
    Character,
    Enter,
    Escape,
    Backspace,
    Delete,
    Tab,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Home,
    End,
    PageUp,
    PageDown,
    Other,  // any key that is none of the above and not a single character
  };

  Kind kind = Kind::Other;
  char32_t character = 0;  // the Unicode scalar value of a Character key; 0 otherwise

  static constexpr Key of(Kind kind) { return {kind, 0}; }
  static constexpr Key of_char(char32_t character) { return {Kind::Character, character}; }

  // Maps a standard key name ("Enter", "ArrowUp", or the key's own text) to a key, by exact,
  // case-sensitive comparison. Nothing means a modifier key, which produces no key event;
  // a text that is neither a known name nor exactly one character is Other.
  static std::optional<Key> from_name(std::string_view name);

  friend constexpr bool operator==(const Key&, const Key&) = default;
};

}  // namespace quillframe
