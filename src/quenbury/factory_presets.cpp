#include "quenbury/factory_presets.h"

#include <array>
#include <string>

#include "base/decimal.h"

namespace quenbury {
namespace {

using quillframe::FactoryPreset;

// Subtle: colour that sits under a mix.

constexpr std::string_view WARM_GLUE = R"(# quillframe preset
format = 1
product = Quenbury
version = 0.3.1
name = Warm Glue
category = Subtle
comment = Twelve soft bits behind auto gain, a third wet: warmth for a bus or a vocal
p1 = 0  # Gain
p2 = 1  # Auto Gain: On
p3 = 0.1  # Gamma
p4 = 12  # Bit Depth
p5 = 60  # Smoothing
p6 = 1  # Crush Mode: Symmetric
p7 = 35  # Mix
p8 = 2  # Stereo: Linked
p9 = 300  # Decay
p10 = 1  # Detect: Range
)";

constexpr std::string_view SOFT_GRIT = R"(# quillframe preset
format = 1
product = Quenbury
version = 0.3.1
name = Soft Grit
category = Subtle
comment = Eight rounded bits at half mix: a little dust on drums or keys
p1 = 3  # Gain
p2 = 0  # Auto Gain: Off
p3 = 0  # Gamma
p4 = 8  # Bit Depth
p5 = 35  # Smoothing
p6 = 1  # Crush Mode: Symmetric
p7 = 50  # Mix
p8 = 1  # Stereo: Separate
p9 = 115  # Decay
p10 = 1  # Detect: Range
)";

constexpr std::string_view SAMPLER_TWELVE = R"(# quillframe preset
format = 1
product = Quenbury
version = 0.3.1
name = Sampler 12
category = Subtle
comment = Hard twelve-bit steps, fully wet, like an old drum sampler
p1 = 0  # Gain
p2 = 1  # Auto Gain: On
p3 = 0  # Gamma
p4 = 12  # Bit Depth
p5 = 0  # Smoothing
p6 = 1  # Crush Mode: Symmetric
p7 = 100  # Mix
p8 = 1  # Stereo: Separate
p9 = 60  # Decay
p10 = 0  # Detect: Peak
)";

// Lo-Fi: character you hear on purpose.

constexpr std::string_view TELEPHONE = R"(# quillframe preset
format = 1
product = Quenbury
version = 0.3.1
name = Telephone
category = Lo-Fi
comment = Mono, five bits, pushed hard into the steps: a voice down a phone line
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

constexpr std::string_view DUSTY_TAPE = R"(# quillframe preset
format = 1
product = Quenbury
version = 0.3.1
name = Dusty Tape
category = Lo-Fi
comment = Lopsided four-bit crush, smoothed and blended: worn-out tape
p1 = 3.5  # Gain
p2 = 0  # Auto Gain: Off
p3 = 0.2  # Gamma
p4 = 4  # Bit Depth
p5 = 20  # Smoothing
p6 = 0  # Crush Mode: Asymmetric
p7 = 80  # Mix
p8 = 2  # Stereo: Linked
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
comment = Two hard bits behind fast auto gain: a gated square-wave fuzz
p1 = 0  # Gain
p2 = 1  # Auto Gain: On
p3 = -0.4  # Gamma
p4 = 2  # Bit Depth
p5 = 0  # Smoothing
p6 = 1  # Crush Mode: Symmetric
p7 = 100  # Mix
p8 = 1  # Stereo: Separate
p9 = 20  # Decay
p10 = 0  # Detect: Peak
)";

constexpr std::string_view BROKEN_RADIO = R"(# quillframe preset
format = 1
product = Quenbury
version = 0.3.1
name = Broken Radio
category = Extreme
comment = One and a half lopsided bits with a steep curve, mono: a radio that barely works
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

constexpr std::array<FactoryPreset, 8> FACTORY = {{
    {"Subtle", "Warm Glue", WARM_GLUE},
    {"Subtle", "Soft Grit", SOFT_GRIT},
    {"Subtle", "Sampler 12", SAMPLER_TWELVE},
    {"Lo-Fi", "Telephone", TELEPHONE},
    {"Lo-Fi", "8-Bit Console", CONSOLE},
    {"Lo-Fi", "Dusty Tape", DUSTY_TAPE},
    {"Extreme", "2-Bit Fuzz", TWO_BIT_FUZZ},
    {"Extreme", "Broken Radio", BROKEN_RADIO},
}};

}  // namespace

std::span<const FactoryPreset> factory_presets() { return FACTORY; }

const FactoryPreset* factory_preset(std::string_view group_and_name) {
  for (const FactoryPreset& preset : FACTORY) {
    const std::string full = std::string(preset.group) + "/" + std::string(preset.name);
    if (quillframe::equal_ignoring_ascii_case(full, group_and_name)) return &preset;
  }
  return nullptr;
}

}  // namespace quenbury
