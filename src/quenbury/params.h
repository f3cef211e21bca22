#pragma once
// The product's ten parameters, one row each: the description and the engine's setter. A
// parameter's position in the table is its index inside the plug-in (engine, bridge, model,
// bindings); the host knows it by its id, 1 to 10.

#include <array>
#include <string_view>

#include "base/table.h"
#include "crusher/crush_chain.h"
#include "crusher/plain_units.h"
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

using crusher::Chain;

// One parameter of the product: its description, and what the engine does with a plain value
// of it (continuous values arrive held to their range).
struct ParamRow {
  ParamSpec spec;
  void (*apply)(Chain& chain, float plain) = nullptr;
};

inline constexpr std::array<ParamRow, 10> PARAM_ROWS = {{
    {ParamSpec::continuous("Gain", 0, 20, 0).with_unit("dB").with_decimals(1).id(1),
     [](Chain& c, float db) { c.set_gain(crusher::gain_from_db(db)); }},
    {ParamSpec::toggle("Auto Gain", 0).id(2),
     [](Chain& c, float on) { c.set_auto_gain(crusher::is_on(on)); }},
    {ParamSpec::continuous("Gamma", -1, 1, 0)
         .with_taper(Taper::bipolar())
         .with_display(gamma_from_knob, gamma_to_knob)
         .with_decimals(2)
         .id(3),
     [](Chain& c, float knob) { c.set_gamma(knob); }},
    {ParamSpec::continuous("Bit Depth", 1, 16, 4)
         .with_unit("bits")
         .with_taper(Taper::skew(4))
         .with_decimals(1)
         .id(4),
     [](Chain& c, float bits) { c.set_bit_depth(bits); }},
    {ParamSpec::continuous("Smoothing", 0, 100, 0).with_unit("%").with_taper(Taper::skew(20)).id(5),
     [](Chain& c, float percent) { c.set_smoothing(crusher::fraction_from_percent(percent)); }},
    {ParamSpec::toggle("Crush Mode", 0, CRUSH_MODE_LABELS).id(6),
     [](Chain& c, float on) { c.set_symmetric(crusher::is_on(on)); }},
    {ParamSpec::continuous("Mix", 0, 100, 100).with_unit("%").id(7),
     [](Chain& c, float percent) { c.set_mix(crusher::fraction_from_percent(percent)); }},
    {ParamSpec::stepped("Stereo", STEREO_LABELS, 2).id(8),
     [](Chain& c, float step) { c.set_stereo(crusher::stereo_mode_from_step(step)); }},
    {ParamSpec::continuous("Decay", 1, 5000, 115)
         .with_unit("ms")
         .with_taper(Taper::skew(DECAY_CENTRE))
         .id(9),
     [](Chain& c, float ms) { c.set_decay(crusher::seconds_from_ms(ms)); }},
    {ParamSpec::toggle("Detect", 1, DETECT_LABELS).id(10),
     [](Chain& c, float on) { c.set_range_detection(crusher::is_on(on)); }},
}};

// The descriptions alone, as the model, the presets and the host see the parameters.
inline constexpr std::array<ParamSpec, PARAM_ROWS.size()> PARAMS = quillframe::column(PARAM_ROWS, &ParamRow::spec);

// Indices into PARAMS, looked up by name.
namespace param {
using quillframe::position_named;
inline constexpr std::size_t GAIN = position_named(PARAMS, "Gain");
inline constexpr std::size_t AUTO_GAIN = position_named(PARAMS, "Auto Gain");
inline constexpr std::size_t GAMMA = position_named(PARAMS, "Gamma");
inline constexpr std::size_t BIT_DEPTH = position_named(PARAMS, "Bit Depth");
inline constexpr std::size_t SMOOTHING = position_named(PARAMS, "Smoothing");
inline constexpr std::size_t CRUSH_MODE = position_named(PARAMS, "Crush Mode");
inline constexpr std::size_t MIX = position_named(PARAMS, "Mix");
inline constexpr std::size_t STEREO = position_named(PARAMS, "Stereo");
inline constexpr std::size_t DECAY = position_named(PARAMS, "Decay");
inline constexpr std::size_t DETECT = position_named(PARAMS, "Detect");
}  // namespace param

}  // namespace quenbury
