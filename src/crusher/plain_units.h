#pragma once
// The one conversion of each parameter's plain value (dB, %, ms, a toggle, a step) into the
// quantity the crush chain and the kernel work in. The engine and the curve view both use these,
// so the picture is computed from the very numbers the audio is.

#include "crusher/crush_chain.h"

namespace crusher {

// The linear factor of a gain in dB: 10^(dB / 20) in 32-bit float (0 dB is exactly 1).
float gain_from_db(float db);
// A percentage as a fraction: percent × 0.01.
float fraction_from_percent(float percent);
// Milliseconds as seconds: ms × 0.001.
float seconds_from_ms(float ms);
// A toggle is on from 0.5 up; not a number is off.
bool is_on(float toggle);
// The step rounded to the nearest integer (halves away from zero, not a number as 0): 0 is
// mono, 1 separate, anything else linked.
StereoMode stereo_mode_from_step(float step);

}  // namespace crusher
