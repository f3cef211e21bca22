#pragma once
// Where things sit on the 1290 x 150 faceplate, in logical pixels (origin top left), and what
// is printed there. The control rectangles are those of the editor's layout: the sprites are
// drawn into them, the faceplate paints everything around them.

#include <array>
#include <string_view>

namespace quenbury::art {

struct Box {
  double x, y, w, h;
  constexpr double cx() const { return x + w / 2; }
  constexpr double cy() const { return y + h / 2; }
  constexpr double right() const { return x + w; }
  constexpr double bottom() const { return y + h; }
};

inline constexpr double FACEPLATE_WIDTH = 1290;
inline constexpr double FACEPLATE_HEIGHT = 150;

enum class Part { Knob, Button, Lever, Window };

struct PanelControl {
  std::string_view label;  // printed above the control; empty for none
  Part part;
  Box box;
  // Knobs: the legends at the two ends of the scale. Levers: the down and up positions.
  std::string_view low;
  std::string_view high;
  std::string_view middle;  // a three-way lever's middle position
};

inline constexpr std::array CONTROLS{
    PanelControl{"GAIN", Part::Knob, {218, 60, 64, 64}, "0", "20", ""},
    PanelControl{"AUTO", Part::Button, {297, 77, 30, 30}, "", "", ""},
    PanelControl{"DETECT", Part::Lever, {349, 69, 46, 46}, "PEAK", "RANGE", ""},
    PanelControl{"DECAY", Part::Knob, {410, 60, 64, 64}, "1", "5k", ""},
    PanelControl{"GAMMA", Part::Knob, {520, 60, 64, 64}, "0.1", "10", ""},
    PanelControl{"BITS", Part::Knob, {618, 60, 64, 64}, "1", "16", ""},
    PanelControl{"SMOOTHING", Part::Knob, {716, 60, 64, 64}, "0", "100", ""},
    PanelControl{"", Part::Window, {833, 45, 150, 74}, "", "", ""},
    PanelControl{"MODE", Part::Lever, {1023, 69, 46, 46}, "ASYM", "SYM", ""},
    PanelControl{"STEREO", Part::Lever, {1085, 69, 46, 46}, "MONO", "LINK", "SEP"},
    PanelControl{"MIX", Part::Knob, {1160, 60, 64, 64}, "DRY", "WET", ""},
};

// Printed control names share one baseline; lever positions sit just above and below the lever.
inline constexpr double LABEL_BASELINE = 49;
inline constexpr double LEVER_UP_BASELINE = 65.5;
inline constexpr double LEVER_DOWN_BASELINE = 125;

// Section titles on a rule across the top of each group of controls.
struct Section {
  std::string_view title;
  double left, right;
};
inline constexpr double SECTION_BASELINE = 24;
inline constexpr std::array SECTIONS{
    Section{"DRIVE", 212, 488},
    Section{"CRUSH", 514, 786},
    Section{"CURVE", 827, 989},
    Section{"OUTPUT", 1010, 1232},
};

// Engraved grooves that part the groups, from top to bottom of the controls' band.
inline constexpr std::array DIVIDERS{200.0, 501.0, 800.0, 1000.0};
inline constexpr double DIVIDER_TOP = 14;
inline constexpr double DIVIDER_BOTTOM = 136;

// The maker's mark at the left end.
inline constexpr double BRAND_X = 30;
inline constexpr double NAME_BASELINE = 76;
inline constexpr double MAKER_BASELINE = 98;

// Screws at both ends, half way down.
inline constexpr std::array SCREWS{Box{7, 70, 10, 10}, Box{1273, 70, 10, 10}};

// The editor draws its version badge here; the panel keeps this corner plain.
inline constexpr Box BADGE_CORNER{4, 132, 125, 15};

}  // namespace quenbury::art
