#pragma once
// The faceplate: the panel itself, with everything printed, engraved and sunk into it around
// the controls.

#include "canvas.h"
#include "lettering.h"
#include "panel_layout.h"
#include "sprites.h"

namespace quenbury::art {

// The type of the small legends at scale ends and lever positions.
inline constexpr TextStyle LEGEND_STYLE{9, 0.7, palette::INK_MUTED};
// How far a knob's printed scale reaches from the knob's centre: its major ticks' outer ends.
inline constexpr double KNOB_SCALE_REACH = 38.5;
// From a lever's washer to its middle-position legend.
inline constexpr double MIDDLE_LEGEND_GAP = 3.5;

// Where a three-way lever's middle-position legend starts: just right of the washer, much
// closer to it than to whatever stands to the right, so it belongs to this lever and not to
// the next control's scale.
constexpr double middle_legend_left(const PanelControl& lever) {
  return lever.box.cx() + LEVER_WASHER_RADIUS + MIDDLE_LEGEND_GAP;
}

void paint_faceplate(const Canvas& canvas, const Lettering& lettering);

}  // namespace quenbury::art
