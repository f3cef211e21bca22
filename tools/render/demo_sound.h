#pragma once
// The demo sound: a decaying chord with a noise burst over its tail, synthesised the same way
// on every run.

#include <cstdint>
#include <vector>

namespace quenbury::render {

inline constexpr uint32_t DEMO_SAMPLE_RATE = 48000;
inline constexpr uint32_t DEMO_CHANNELS = 2;
inline constexpr double DEMO_SECONDS = 4.0;
inline constexpr float DEMO_PEAK = 0.8f;  // about -1.9 dBFS

// Interleaved stereo samples, scaled so the loudest one is DEMO_PEAK.
std::vector<float> synthesize_demo(uint32_t sample_rate = DEMO_SAMPLE_RATE,
                                   double seconds = DEMO_SECONDS);

}  // namespace quenbury::render
