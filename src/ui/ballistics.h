#pragma once
// Ballistics: the displayed level and held peak of a meter, per channel. Levels rise at once and
// fall linearly in dB; a peak holds for a while, then falls, but never below the level.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "ui/meter_style.h"

namespace quillframe {

struct Ballistics {
  static constexpr float SILENT = -std::numeric_limits<float>::infinity();

  std::optional<double> last_time;  // ms of the previous update
  std::uint32_t channels = 0;       // the most channels ever reported, at most 2
  std::array<float, 2> level = {SILENT, SILENT};  // dB
  std::array<float, 2> peak = {SILENT, SILENT};   // dB
  std::array<double, 2> peak_time = {0, 0};       // ms when each peak was last raised

  // Takes one telemetry report (channel count and linear peak amplitudes) at time now (ms);
  // true when the display changed: more channels, or a level or peak moved by 0.05 dB or more.
  bool update(std::uint32_t reported_channels, float a0, float a1, const MeterStyle& style, double now);
};

}  // namespace quillframe
