#pragma once
// The faceplate's eleven controls, in drawing and id order, and the layout over them. The
// rectangles are logical pixels of the 1290 x 150 faceplate, origin top left.

#include <array>

#include "quenbury/faceplate.h"
#include "ui/control.h"
#include "ui/layout.h"

namespace quenbury {

using quillframe::Control;
using quillframe::ControlKind;

inline constexpr std::array<Control, 11> CONTROLS = {{
    {{218, 60, 64, 64}, "gain", &KNOB, ControlKind::knob(), 0},
    {{410, 60, 64, 64}, "decay", &KNOB, ControlKind::knob(), 1},
    {{520, 60, 64, 64}, "gamma", &KNOB, ControlKind::knob(), 2},
    {{618, 60, 64, 64}, "bit_depth", &KNOB, ControlKind::knob(), 3},
    {{716, 60, 64, 64}, "smoothing", &KNOB, ControlKind::knob(), 4},
    {{1160, 60, 64, 64}, "mix", &KNOB, ControlKind::knob(), 5},
    {{297, 77, 30, 30}, "auto_gain", &BUTTON, ControlKind::button(), 6},
    {{349, 69, 46, 46}, "detect", &TOGGLE2, ControlKind::toggle(), 7},
    {{1023, 69, 46, 46}, "crush_mode", &TOGGLE2, ControlKind::toggle(), 8},
    {{1085, 69, 46, 46}, "stereo", &TOGGLE3, ControlKind::toggle(), 9},
    {{833, 45, 150, 74}, "display", nullptr, ControlKind::canvas(), 10},
}};

inline constexpr quillframe::Layout LAYOUT{CONTROLS, {}, FACEPLATE.size};

static_assert(LAYOUT.has_dense_ids(), "a control's id is its position");

// Control ids by name.
namespace control {
inline constexpr quillframe::ControlId GAIN = 0;
inline constexpr quillframe::ControlId DECAY = 1;
inline constexpr quillframe::ControlId GAMMA = 2;
inline constexpr quillframe::ControlId BIT_DEPTH = 3;
inline constexpr quillframe::ControlId SMOOTHING = 4;
inline constexpr quillframe::ControlId MIX = 5;
inline constexpr quillframe::ControlId AUTO_GAIN = 6;
inline constexpr quillframe::ControlId DETECT = 7;
inline constexpr quillframe::ControlId CRUSH_MODE = 8;
inline constexpr quillframe::ControlId STEREO = 9;
inline constexpr quillframe::ControlId DISPLAY = 10;
}  // namespace control

}  // namespace quenbury
