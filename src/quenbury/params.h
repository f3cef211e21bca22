#pragma once
// The product's ten parameters. A parameter's position in PARAMS is its index inside the
// plug-in (engine, bridge, model, bindings); the host knows it by its id, 1 to 10.

#include <array>
#include <string_view>

#include "model/param.h"

namespace quenbury {

// Gamma is stored as a knob value in −1..1 and shown as the exponent 10^x (0.1 to 10).
float gamma_from_knob(float knob);
// The knob value of an exponent: log10 of g, with g raised to at least 1e-6 first.
float gamma_to_knob(float gamma);

inline constexpr std::array<std::string_view, 2> CRUSH_MODE_LABELS = {"Asymmetric", "Symmetric"};
inline constexpr std::array<std::string_view, 3> STEREO_LABELS = {"Mono", "Separate", "Linked"};
inline constexpr std::array<std::string_view, 2> DETECT_LABELS = {"Peak", "Range"};

// The Decay taper passes 70.7107 ms at half travel: the float nearest the square root of 5000.
inline constexpr float DECAY_CENTRE = 70.710678f;

using quillframe::ParamSpec;
using quillframe::Taper;

inline constexpr std::array<ParamSpec, 10> PARAMS = {
    ParamSpec::continuous("Gain", 0, 20, 0).with_unit("dB").with_decimals(1).id(1),
    ParamSpec::toggle("Auto Gain", 0).id(2),
    ParamSpec::continuous("Gamma", -1, 1, 0)
        .with_taper(Taper::bipolar())
        .with_display(gamma_from_knob, gamma_to_knob)
        .with_decimals(2)
        .id(3),
    ParamSpec::continuous("Bit Depth", 1, 16, 4)
        .with_unit("bits")
        .with_taper(Taper::skew(4))
        .with_decimals(1)
        .id(4),
    ParamSpec::continuous("Smoothing", 0, 100, 0).with_unit("%").with_taper(Taper::skew(20)).id(5),
    ParamSpec::toggle("Crush Mode", 0, CRUSH_MODE_LABELS).id(6),
    ParamSpec::continuous("Mix", 0, 100, 100).with_unit("%").id(7),
    ParamSpec::stepped("Stereo", STEREO_LABELS, 2).id(8),
    ParamSpec::continuous("Decay", 1, 5000, 115)
        .with_unit("ms")
        .with_taper(Taper::skew(DECAY_CENTRE))
        .id(9),
    ParamSpec::toggle("Detect", 1, DETECT_LABELS).id(10),
};

// Indices into PARAMS, in table order.
namespace param {
inline constexpr std::size_t GAIN = 0;
inline constexpr std::size_t AUTO_GAIN = 1;
inline constexpr std::size_t GAMMA = 2;
inline constexpr std::size_t BIT_DEPTH = 3;
inline constexpr std::size_t SMOOTHING = 4;
inline constexpr std::size_t CRUSH_MODE = 5;
inline constexpr std::size_t MIX = 6;
inline constexpr std::size_t STEREO = 7;
inline constexpr std::size_t DECAY = 8;
inline constexpr std::size_t DETECT = 9;
}  // namespace param

}  // namespace quenbury
