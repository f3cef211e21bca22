#pragma once
// How a glyph's coverage composites a premultiplied colour into a premultiplied pixel: source
// over, in exact integer steps, each product rounded to the nearest 1/255.

#include <algorithm>
#include <cstdint>

#include "ui/pixmap.h"

namespace quillframe {

// `source` is the premultiplied text colour, `coverage` the glyph's 0..255 at this pixel.
constexpr Pixel blend_coverage(Pixel destination, std::uint8_t coverage, Pixel source) {
  const unsigned c = coverage;
  const unsigned sa = (c * source.a + 127) / 255;
  const unsigned inv = 255 - sa;
  const unsigned a = std::min(sa + (destination.a * inv + 127) / 255, 255u);
  const auto channel = [&](std::uint8_t s, std::uint8_t d) {
    const unsigned v = std::min((c * s + 127) / 255 + (d * inv + 127) / 255, 255u);
    return static_cast<std::uint8_t>(std::min(v, a));
  };
  return {channel(source.r, destination.r), channel(source.g, destination.g), channel(source.b, destination.b),
          static_cast<std::uint8_t>(a)};
}

}  // namespace quillframe
