#pragma once
// Theme: the ten colours panels, lists, tooltips and drop-downs are drawn with, and the
// current theme that drawing reads (the defaults outside a render).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "ui/colour.h"

namespace quillframe {

// A straight RGBA colour of four bytes.
struct ThemeColour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  constexpr Colour colour() const { return Colour::from_bytes(r, g, b, a); }
  friend constexpr bool operator==(const ThemeColour&, const ThemeColour&) = default;
};

struct Theme {
  enum Slot : std::size_t {
    BACKGROUND = 0,  // of panels
    OUTLINE = 1,     // of panels, buttons, lists
    TEXT = 2,
    DIM_TEXT = 3,
    MUTED = 4,       // muted text and idle icons
    HOVER = 5,       // hover fill
    ACCENT = 6,      // pressed rows, the default button
    ERROR = 7,       // error text
    TRACK = 8,       // scroll bar track
    THUMB = 9,       // scroll bar thumb
    SLOTS = 10,
  };

  std::array<ThemeColour, SLOTS> colours = {{
      {24, 24, 27, 255},
      {220, 220, 220, 90},
      {237, 237, 237, 255},
      {237, 237, 237, 128},  // dim text: 4.5:1 against the background
      {180, 180, 186, 255},
      {255, 255, 255, 18},
      {226, 38, 46, 150},
      {255, 107, 96, 255},
      {255, 255, 255, 14},
      {255, 255, 255, 70},
  }};

  constexpr const ThemeColour& operator[](Slot slot) const { return colours[slot]; }
  constexpr ThemeColour& operator[](Slot slot) { return colours[slot]; }
  friend constexpr bool operator==(const Theme&, const Theme&) = default;
};

namespace theme {

// The theme drawing reads on this thread.
const Theme& current();
// The current theme's colour in a slot.
inline Colour colour(Theme::Slot slot) { return current()[slot].colour(); }
// Runs the action with the theme as the current one, and restores the previous one after.
void with(const Theme& theme, const std::function<void()>& action);

}  // namespace theme
}  // namespace quillframe
