#pragma once
// Pointer events of the X server turned into the editor's raw input: positions divided by the
// physical scale (physical pixels per faceplate point), buttons 4 to 7 as one wheel line each,
// and the four modifiers read from the event's state through the masks the keymap gives them.

#include <cstdint>
#include <optional>

#include "ui/input.h"

namespace quillframe {

// The core modifier bits that mean each of the editor's modifiers.
struct ModifierMasks {
  std::uint16_t shift = 1u << 0;    // Shift
  std::uint16_t control = 1u << 2;  // Control
  std::uint16_t alt = 1u << 3;      // Mod1
  std::uint16_t super = 1u << 6;    // Mod4
};

// Control stands for both ctrl and meta, so that Ctrl-click and Ctrl+A do what Cmd does on a
// Mac; Super is meta alone.
Modifiers modifiers_of(std::uint16_t state, const ModifierMasks& masks);

struct PointerTranslator {
  double physical_scale = 1;
  Point last{-1, -1};
  ModifierMasks masks;

  Point to_points(std::int16_t x, std::int16_t y) const;
  // Motion: a move to the event's position, which becomes the last position.
  RawKind moved(std::int16_t x, std::int16_t y, std::uint16_t state);
  // A button press at the event's own position; the wheel buttons give a Wheel instead.
  RawKind pressed(std::uint8_t button, std::int16_t x, std::int16_t y, std::uint16_t state);
  // A release, or nothing for the wheel buttons, whose releases mean nothing.
  std::optional<RawKind> released(std::uint8_t button, std::int16_t x, std::int16_t y, std::uint16_t state);
};

}  // namespace quillframe
