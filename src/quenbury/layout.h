#pragma once
// The faceplate's eleven controls in drawing order, one row each: the control and its binding,
// and the layout over them. A control's id is its position. The rectangles are logical pixels
// of the 1290 x 150 faceplate, origin top left.

#include <array>
#include <cstdint>
#include <span>

#include "base/table.h"
#include "model/control_row.h"
#include "quenbury/faceplate.h"
#include "quenbury/params.h"
#include "ui/control.h"
#include "ui/layout.h"

namespace quenbury {

using quillframe::BindingRow;
using quillframe::Control;
using quillframe::ControlKind;

// Every knob: a 200-pixel drag covers the whole range, shift slows it tenfold, a wheel step is
// a hundredth of the range.
inline constexpr quillframe::KnobFeel KNOB_FEEL{200, 0.1f, 0.01f};

// The dimming rules tied to the auto-gain switch, over a dimmed binding's listed values: its
// own parameter, then Auto Gain (from 0.5 up it is on).
constexpr bool auto_on(std::span<const float> listed_values) { return !(listed_values[1] < 0.5f); }
constexpr bool auto_off(std::span<const float> listed_values) { return !auto_on(listed_values); }

inline constexpr std::array<std::uint32_t, 1> READS_AUTO_GAIN = {param::AUTO_GAIN};

inline constexpr std::array<quillframe::ControlRow, 11> CONTROL_ROWS = {{
    {{{218, 60, 64, 64}, "gain", &KNOB, ControlKind::knob()},
     BindingRow::knob(param::GAIN, KNOB_FEEL).dimmed(auto_on, READS_AUTO_GAIN)},
    {{{410, 60, 64, 64}, "decay", &KNOB, ControlKind::knob()},
     BindingRow::knob(param::DECAY, KNOB_FEEL).dimmed(auto_off, READS_AUTO_GAIN)},
    {{{520, 60, 64, 64}, "gamma", &KNOB, ControlKind::knob()}, BindingRow::knob(param::GAMMA, KNOB_FEEL)},
    {{{618, 60, 64, 64}, "bit_depth", &KNOB, ControlKind::knob()}, BindingRow::knob(param::BIT_DEPTH, KNOB_FEEL)},
    {{{716, 60, 64, 64}, "smoothing", &KNOB, ControlKind::knob()}, BindingRow::knob(param::SMOOTHING, KNOB_FEEL)},
    {{{1160, 60, 64, 64}, "mix", &KNOB, ControlKind::knob()}, BindingRow::knob(param::MIX, KNOB_FEEL)},
    {{{297, 77, 30, 30}, "auto_gain", &BUTTON, ControlKind::button()}, BindingRow::toggle(param::AUTO_GAIN)},
    {{{349, 69, 46, 46}, "detect", &TOGGLE2, ControlKind::toggle()},
     BindingRow::toggle(param::DETECT).dimmed(auto_off, READS_AUTO_GAIN)},
    {{{1023, 69, 46, 46}, "crush_mode", &TOGGLE2, ControlKind::toggle()}, BindingRow::toggle(param::CRUSH_MODE)},
    {{{1085, 69, 46, 46}, "stereo", &TOGGLE3, ControlKind::toggle()}, BindingRow::selector(param::STEREO)},
    {{{833, 45, 150, 74}, "display", nullptr, ControlKind::canvas()}, BindingRow::unbound()},
}};

inline constexpr std::array<Control, CONTROL_ROWS.size()> CONTROLS = quillframe::controls_of(CONTROL_ROWS);

inline constexpr quillframe::Layout LAYOUT{CONTROLS, {}, FACEPLATE.size};

// Control ids, looked up by name.
namespace control {
using quillframe::ControlId;
using quillframe::position_named;
inline constexpr ControlId GAIN = position_named(CONTROLS, "gain");
inline constexpr ControlId DECAY = position_named(CONTROLS, "decay");
inline constexpr ControlId GAMMA = position_named(CONTROLS, "gamma");
inline constexpr ControlId BIT_DEPTH = position_named(CONTROLS, "bit_depth");
inline constexpr ControlId SMOOTHING = position_named(CONTROLS, "smoothing");
inline constexpr ControlId MIX = position_named(CONTROLS, "mix");
inline constexpr ControlId AUTO_GAIN = position_named(CONTROLS, "auto_gain");
inline constexpr ControlId DETECT = position_named(CONTROLS, "detect");
inline constexpr ControlId CRUSH_MODE = position_named(CONTROLS, "crush_mode");
inline constexpr ControlId STEREO = position_named(CONTROLS, "stereo");
inline constexpr ControlId DISPLAY = position_named(CONTROLS, "display");
}  // namespace control

}  // namespace quenbury
