#pragma once
// One cycle of a test sine before and after the crusher at given settings: what the editor's
// curve view draws. It runs the same kernel as the engine, so the picture is the sound.

#include <cstddef>
#include <vector>

namespace crusher {

// The parameter values the curve depends on, in their own units.
struct CycleSettings {
  float gain_db = 0;
  bool auto_gain = false;
  float gamma_knob = 0;  // -1..1; the exponent is 10^knob
  float bit_depth = 4;
  float smoothing_percent = 0;
  bool symmetric = false;
  float mix_percent = 100;
};

struct CyclePoint {
  float dry = 0;    // the sine at unit height
  float curve = 0;  // the processed sine, rescaled by the same factor
};

// n points of one full cycle sampled at cell centres. Without auto gain the sine is driven at
// -3 dBFS through the gain; with it, at full scale and unit drive. A setting that leaves the
// signal unchanged gives curve == dry.
std::vector<CyclePoint> crush_cycle(const CycleSettings& settings, std::size_t n);

}  // namespace crusher
