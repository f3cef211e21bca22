#pragma once
// The painter's colours and its one light: every surface is lit from the top left.

#include <cmath>

namespace quenbury::art {

struct Colour {
  double r, g, b, a = 1.0;
  constexpr Colour with_alpha(double alpha) const { return {r, g, b, alpha}; }
};

constexpr Colour rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0, 1.0}; }

// Direction towards the light in screen coordinates (y down): up and to the left.
struct Light {
  double x, y;
};
constexpr Light LIGHT{-0.5547, -0.8321};  // (-2, -3) normalised

// How much a surface whose outward normal is (nx, ny) faces the light, -1..1.
inline double facing(double nx, double ny) {
  const double length = std::hypot(nx, ny);
  return length > 0 ? (nx * LIGHT.x + ny * LIGHT.y) / length : 0.0;
}

namespace palette {

// The panel: a dark, finely brushed charcoal finish.
constexpr Colour PANEL_TOP = rgb(52, 53, 58);
constexpr Colour PANEL_BOTTOM = rgb(31, 32, 35);
constexpr Colour PANEL_EDGE_LIGHT = rgb(98, 99, 105);
constexpr Colour PANEL_EDGE_DARK = rgb(10, 10, 12);

// Silkscreen.
constexpr Colour INK = rgb(226, 222, 211);
constexpr Colour INK_MUTED = rgb(170, 167, 158);
constexpr Colour INK_FAINT = rgb(96, 96, 100);
constexpr Colour ACCENT = rgb(236, 152, 58);

// Engraved grooves: the wall nearer the light is in shadow, the far wall catches it.
constexpr Colour GROOVE_DARK = rgb(12, 12, 14).with_alpha(0.85);
constexpr Colour GROOVE_LIGHT = rgb(120, 121, 128).with_alpha(0.45);

// The curve window: a sunk glass frame around the green display.
constexpr Colour WINDOW_BEZEL = rgb(14, 14, 16);
constexpr Colour WINDOW_SCREEN = rgb(169, 184, 114);
constexpr Colour WINDOW_SCREEN_SHADE = rgb(120, 132, 78);

// Knob: black anodised skirt and a spun-aluminium cap, a warm white pointer.
constexpr Colour SKIRT_LIGHT = rgb(74, 75, 80);
constexpr Colour SKIRT_DARK = rgb(17, 17, 19);
constexpr Colour CAP_LIGHT = rgb(150, 152, 158);
constexpr Colour CAP_DARK = rgb(62, 63, 68);
constexpr Colour POINTER = rgb(246, 242, 230);

// Button: a dark bezel holding an amber lens.
constexpr Colour BEZEL_LIGHT = rgb(86, 87, 93);
constexpr Colour BEZEL_DARK = rgb(20, 20, 23);
constexpr Colour LENS_OFF = rgb(78, 46, 22);
constexpr Colour LENS_OFF_DEEP = rgb(34, 20, 10);
constexpr Colour LENS_LIT = rgb(255, 196, 102);
constexpr Colour LENS_LIT_DEEP = rgb(232, 110, 24);
constexpr Colour GLOW = rgb(255, 150, 50);

// Lever switch: chrome bat and nut on a dark washer.
constexpr Colour CHROME_LIGHT = rgb(238, 240, 244);
constexpr Colour CHROME_MID = rgb(150, 153, 160);
constexpr Colour CHROME_DARK = rgb(50, 52, 57);
constexpr Colour WASHER_LIGHT = rgb(92, 93, 99);
constexpr Colour WASHER_DARK = rgb(24, 24, 27);

constexpr Colour SHADOW = rgb(0, 0, 0);

}  // namespace palette
}  // namespace quenbury::art
