#pragma once
// MeterStyle: the look and the dynamics of a level meter. The meter widget draws with it and
// the editor runs each meter's ballistics with the same record.

#include <array>
#include <cstdint>

#include "ui/colour.h"

namespace quillframe {

// Segments whose centre lies above the threshold take the zone's colour (blended between zones).
struct MeterZone {
  float threshold = 0;  // dB
  Colour colour;
};

struct MeterStyle {
  Colour unlit = Colour::from_bytes(20, 18, 19);
  double hold = 1500;  // ms a raised peak stays before it falls
  float floor = -48;   // dB at the bottom of the meter
  float top = 6;       // dB at the top
  float gap = 1;       // logical pixels between segments and between the two columns
  std::array<MeterZone, 3> zones = {{
      {-18, Colour::from_bytes(47, 196, 75)},  // green
      {-6, Colour::from_bytes(242, 165, 26)},  // amber
      {0, Colour::from_bytes(226, 38, 46)},    // red
  }};
  float unlit_strength = 0.18f;  // how much of the zone colour an unlit segment shows
  float fall = 24;               // dB per second
  float peak_fall = 24;          // dB per second, once the hold is over
  std::uint16_t segments = 27;   // 0 counts as 1
};

}  // namespace quillframe
