#pragma once
// Brushed metal: fine horizontal streaks worked into an opaque surface, one value per device
// pixel, so every density gets its own grain instead of an enlarged one.

#include <cairo.h>

#include <cstdint>

namespace quenbury::art {

struct Brushing {
  double streak_length;  // logical pixels along which one streak stays alike
  double strength;       // largest change of a channel, in 8-bit levels
  std::uint32_t seed;
};

void brush(cairo_surface_t* surface, double scale, const Brushing& brushing);

}  // namespace quenbury::art
