#pragma once
// ControlMark: a host's note on the parameter behind a control, drawn small and quiet in the
// control's top corners: a dot in the host's colour where a hardware controller is mapped to it
// (top right), and the host's automation state (top left): a ring where automation exists, a
// dot while it plays, a dot in a ring while it records, and a half-filled ring while the user
// overrides it. Nothing is drawn when the host says nothing.

#include <cstdint>
#include <optional>

#include "ui/colour.h"
#include "ui/geom.h"
#include "ui/pixmap.h"
#include "ui/transform.h"

namespace quillframe {

enum class Automation : std::uint8_t { None, Present, Playing, Recording, Overriding };

struct ControlMark {
  std::optional<Colour> mapping;  // mapped, in this colour
  Automation automation = Automation::None;
  std::optional<Colour> automation_colour;  // none: the state's own colour

  bool any() const { return mapping || automation != Automation::None; }
  friend constexpr bool operator==(const ControlMark&, const ControlMark&) = default;
};

// A mapping's colour when the host gives none, and each automation state's.
inline constexpr Colour MAPPING_COLOUR = Colour::from_bytes(88, 166, 255);
Colour automation_colour(Automation automation);

// The centres of the two marks of a control.
Point mapping_mark_centre(const Rect& control);
Point automation_mark_centre(const Rect& control);

void draw_control_mark(Pixmap& target, const Rect& control, const Transform& transform, const ControlMark& mark);

}  // namespace quillframe
