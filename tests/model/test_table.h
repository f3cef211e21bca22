#pragma once
// A small parameter table for the model's tests: one of each kind.

#include <array>
#include <string_view>

#include "model/param.h"

namespace quillframe::testing {

inline constexpr std::array<std::string_view, 3> MODES = {"A", "B", "C"};

inline constexpr std::array<ParamSpec, 4> TABLE = {
    ParamSpec::continuous("Level", 0, 10, 5).id(1),
    ParamSpec::stepped("Mode", MODES, 0).id(2),
    ParamSpec::toggle("Power", 0).id(3),
    ParamSpec::continuous("Time", 1, 100, 10).with_taper(Taper::skew(10)).id(4),
};

inline constexpr std::uint32_t LEVEL = 0;
inline constexpr std::uint32_t MODE = 1;
inline constexpr std::uint32_t POWER = 2;
inline constexpr std::uint32_t TIME = 3;

}  // namespace quillframe::testing
