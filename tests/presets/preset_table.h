#pragma once
// A parameter table for the preset tests: continuous, toggle and stepped parameters with
// the ids a product would give them.

#include <array>
#include <string_view>

#include "model/param.h"

namespace quillframe::testing {

inline constexpr std::array<std::string_view, 3> STEREO = {"Mono", "Separate", "Linked"};

inline constexpr std::array<ParamSpec, 4> PRESET_TABLE = {
    ParamSpec::continuous("Gain", 0, 20, 0).with_unit("dB").id(1),
    ParamSpec::toggle("Auto Gain", 0).id(2),
    ParamSpec::continuous("Mix", 0, 100, 100).with_unit("%").id(7),
    ParamSpec::stepped("Stereo", STEREO, 2).id(8),
};

}  // namespace quillframe::testing
