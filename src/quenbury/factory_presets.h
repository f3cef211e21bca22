#pragma once
// The product's factory presets: a few distinct sounds in three groups, kept as preset text and
// stepped and loaded like the user's own.

#include <span>
#include <string_view>

#include "editor/factory_preset.h"

namespace quenbury {

// In stepping order, group by group. Every text parses and is accepted by this version; the
// product record checks that at start-up.
std::span<const quillframe::FactoryPreset> factory_presets();

// The factory preset named "GROUP/NAME", ASCII letter case ignored ("lo-fi/telephone"), or null.
const quillframe::FactoryPreset* factory_preset(std::string_view group_and_name);

}  // namespace quenbury
