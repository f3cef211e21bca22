#pragma once
// Skin: the sprite images a control is drawn with, one raster per layer. How the layers are used
// depends on the widget (a knob turns layer 0 over ridge views, a switch shows one layer).

#include <span>
#include <string_view>

#include "ui/raster.h"

namespace quillframe {

struct Skin {
  std::string_view name;          // e.g. "knob"
  std::span<const Raster> layers;
  float sweep = 270;              // degrees a sprite knob turns over its range
  float period = 0;               // degrees after which a knob's ridges repeat; 0: none
};

}  // namespace quillframe
