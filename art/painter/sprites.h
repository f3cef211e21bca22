#pragma once
// The sprite layers drawn over the faceplate: the knob (7 layers, 64 x 64), the lit button
// (2 layers, 30 x 30) and the lever switch (46 x 46, one image per lever position).

#include "canvas.h"

namespace quenbury::art {

constexpr double KNOB_SIZE = 64;
constexpr double BUTTON_SIZE = 30;
constexpr double LEVER_SIZE = 46;
// The lever's washer, around the centre of its image: the widest part of the switch at rest.
constexpr double LEVER_WASHER_RADIUS = 12.5;

// The knob's ridges repeat every 15 degrees; its six body layers advance 2.5 degrees each.
constexpr int KNOB_RIDGES = 24;
constexpr int KNOB_BODY_LAYERS = 6;
constexpr double KNOB_RIDGE_STEP_DEGREES = 360.0 / KNOB_RIDGES / KNOB_BODY_LAYERS;

// Layer 0 is the pointer, drawn pointing up (the editor turns it); layers 1 to 6 are the body
// with its ridges turned clockwise by (layer - 1) x 2.5 degrees.
void paint_knob(const Canvas& canvas, int layer);

// Layer 0 dark, layer 1 lit.
void paint_button(const Canvas& canvas, int layer);

// The program's icon, ICON_SIZE logical pixels square, painted at each icon size.
constexpr double ICON_SIZE = 64;
void paint_icon(const Canvas& canvas);

enum class LeverPosition { Down, Middle, Up };
void paint_lever(const Canvas& canvas, LeverPosition position);

}  // namespace quenbury::art
