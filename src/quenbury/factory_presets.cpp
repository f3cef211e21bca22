/*
 * Holds eight sounds as preset text and lists them in one constant table, which gives both the
 * stepping order and the rows searched by name. In each text pN is the parameter with host id N,
 * and its value is in the units of that parameter's row, so p4 = 12 is twelve bits; a labelled
 * switch or selector stores the index of its label, such as 0 for Peak. Nothing is parsed here:
 * the texts are read when the product record is first built, so one that does not parse still
 * compiles and fails then.
 */
#include "quenbury/factory_presets.h"

#include <array>
#include <string>

#include "base/decimal.h"

namespace quenbury {
namespace {

using quillframe::FactoryPreset;

// Subtle: audible colour that sits under a mix.

constexpr std::string_view FINE_GRAIN = R"(# quillframe preset
format = 1
product = Quenbury
version = 0.3.1
name = Fine Grain
category = Subtle
comment = Four hard bits that ride the level, half wet: a fine grain under a bus or a vocal
p1 = 0  # Gain
p2 = 1  # Auto Gain: On
p3 = 0  # Gamma
p4 = 4  # Bit Depth
p5 = 0  # Smoothing
p6 = 1  # Crush Mode: Symmetric
p7 = 50  # Mix
p8 = 2  # Stereo: Linked
p9 = 300  # Decay
p10 = 1  # Detect: Range
)";

// Differs from Fine Grain in two values, p5 (20 instead of 0) and p7 (80 instead of 50).
constexpr std::string_view SOFT_GRIT = R"(# quillframe preset
format = 1
product = Quenbury
version = 0.3.1
name = Soft Grit
category = Subtle
comment = Four rounded bits that ride the level, mostly wet: soft grit on drums or keys
p1 = 0  # Gain
p2 = 1  # Auto Gain: On
p3 = 0  # Gamma
p4 = 4  # Bit Depth
p5 = 20  # Smoothing
p6 = 1  # Crush Mode: Symmetric
p7 = 80  # Mix
p8 = 2  # Stereo: Linked
p9 = 300  # Decay
p10 = 1  # Detect: Range
)";

// Stereo 1 and Detect 0 are positions in STEREO_LABELS and DETECT_LABELS, so reordering those
// labels would change what this text selects.
constexpr std::string_view SAMPLER_TWELVE = R"(# quillframe preset
format = 1
product = Quenbury
version = 0.3.1
name = Sampler 12
category = Subtle
comment = Twelve hard bits behind a fast peak follower that bites on every attack, like an old drum sampler
p1 = 0  # Gain
p2 = 1  # Auto Gain: On
p3 = 0  # Gamma
p4 = 12  # Bit Depth
p5 = 0  # Smoothing
p6 = 1  # Crush Mode: Symmetric
p7 = 100  # Mix
p8 = 1  # Stereo: Separate
p9 = 100  # Decay
p10 = 0  # Detect: Peak
)";

// Lo-Fi: character you hear on purpose.

constexpr std::string_view CONSOLE = R"(# quillframe preset
format = 1
product = Quenbury
version = 0.3.1
name = 8-Bit Console
category = Lo-Fi
comment = Hard symmetric eight-bit steps with auto gain following the peaks
p1 = 0  # Gain
p2 = 1  # Auto Gain: On
p3 = 0  # Gamma
p4 = 8  # Bit Depth
p5 = 0  # Smoothing
p6 = 1  # Crush Mode: Symmetric
p7 = 100  # Mix
p8 = 2  # Stereo: Linked
p9 = 40  # Decay
p10 = 0  # Detect: Peak
)";

// With Auto Gain off the Gain value applies, while Decay and Detect sit at their defaults, 115 and
// 1, behind dimmed controls. Gamma is the knob value: 0.2 is shown as 10^0.2, about 1.58.
constexpr std::string_view DUSTY_STEPS = R"(# quillframe preset
format = 1
product = Quenbury
version = 0.3.1
name = Dusty Steps
category = Lo-Fi
comment = Three lopsided bits, slightly smoothed and blended: dusty, uneven steps
p1 = 3.5  # Gain
p2 = 0  # Auto Gain: Off
p3 = 0.2  # Gamma
p4 = 3  # Bit Depth
p5 = 20  # Smoothing
p6 = 0  # Crush Mode: Asymmetric
p7 = 80  # Mix
p8 = 2  # Stereo: Linked
p9 = 115  # Decay
p10 = 1  # Detect: Range
)";

// A negative Gamma knob gives an exponent below 1: -0.25 is shown as about 0.56.
constexpr std::string_view MONO_CRUSH = R"(# quillframe preset
format = 1
product = Quenbury
version = 0.3.1
name = Mono Crush
category = Lo-Fi
comment = Both channels summed and pushed hard into five lopsided bits; quiet passages pass
p1 = 9  # Gain
p2 = 0  # Auto Gain: Off
p3 = -0.25  # Gamma
p4 = 5  # Bit Depth
p5 = 15  # Smoothing
p6 = 0  # Crush Mode: Asymmetric
p7 = 100  # Mix
p8 = 0  # Stereo: Mono
p9 = 115  # Decay
p10 = 1  # Detect: Range
)";

// Extreme: the effect as the sound.

constexpr std::string_view TWO_BIT_FUZZ = R"(# quillframe preset
format = 1
product = Quenbury
version = 0.3.1
name = 2-Bit Fuzz
category = Extreme
comment = Two hard bits on a steep curve behind fast auto gain: a square-wave fuzz at any level
p1 = 0  # Gain
p2 = 1  # Auto Gain: On
p3 = -0.5  # Gamma
p4 = 2  # Bit Depth
p5 = 0  # Smoothing
p6 = 1  # Crush Mode: Symmetric
p7 = 100  # Mix
p8 = 1  # Stereo: Separate
p9 = 60  # Decay
p10 = 1  # Detect: Range
)";

// Bit Depth is continuous, so 1.5 is a valid value; its lower limit is 1. Gamma 0.6 is shown as
// about 3.98.
constexpr std::string_view BIT_WRECK = R"(# quillframe preset
format = 1
product = Quenbury
version = 0.3.1
name = Bit Wreck
category = Extreme
comment = One and a half lopsided bits with a steep curve, mono, pushed hard: the sound in pieces
p1 = 14  # Gain
p2 = 0  # Auto Gain: Off
p3 = 0.6  # Gamma
p4 = 1.5  # Bit Depth
p5 = 25  # Smoothing
p6 = 0  # Crush Mode: Asymmetric
p7 = 85  # Mix
p8 = 0  # Stereo: Mono
p9 = 115  # Decay
p10 = 1  # Detect: Range
)";

// Group and name repeat the category and name lines of each text and are not compared with them
// here, so change both together. The count is written out: a surplus row does not compile, and a
// missing one leaves an empty entry at the end.
constexpr std::array<FactoryPreset, 8> FACTORY = {{
    {"Subtle", "Fine Grain", FINE_GRAIN},
    {"Subtle", "Soft Grit", SOFT_GRIT},
    {"Subtle", "Sampler 12", SAMPLER_TWELVE},
    {"Lo-Fi", "8-Bit Console", CONSOLE},
    {"Lo-Fi", "Dusty Steps", DUSTY_STEPS},
    {"Lo-Fi", "Mono Crush", MONO_CRUSH},
    {"Extreme", "2-Bit Fuzz", TWO_BIT_FUZZ},
    {"Extreme", "Bit Wreck", BIT_WRECK},
}};

}  // namespace

std::span<const FactoryPreset> factory_presets() { return FACTORY; }

// Compares the whole joined name, so "lo-fi/dusty steps" finds the fifth row but "Dusty Steps"
// without its group finds nothing. The result points into the constant table: it stays valid for
// the whole run and is not the caller's to free.
const FactoryPreset* factory_preset(std::string_view group_and_name) {
  for (const FactoryPreset& preset : FACTORY) {
    const std::string full = std::string(preset.group) + "/" + std::string(preset.name);
    // The loop variable is a reference, so this is the address of the table row; with a copy it
    // would dangle after the return.
    if (quillframe::equal_ignoring_ascii_case(full, group_and_name)) return &preset;
  }
  return nullptr;
}

}  // namespace quenbury
