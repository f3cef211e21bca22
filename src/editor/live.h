#pragma once
// Live: what the editor keeps of the engine's telemetry for meters, the scope and level
// matching. The view fills it on its ticks; live widgets copy from it.

#include <array>
#include <cstdint>
#include <vector>

#include "ui/ballistics.h"
#include "ui/control.h"
#include "ui/layout.h"
#include "ui/meter_style.h"
#include "ui/scope_style.h"

namespace quillframe {

// One meter control's ballistics and a counter that advances whenever its display changed.
struct MeterState {
  ControlId control = 0;
  Ballistics ballistics;
  std::uint64_t updates = 0;
};

struct Live {
  static constexpr std::size_t SCOPE_CAPTURE = 4096;  // samples the telemetry reader fills
  static constexpr std::size_t SCOPE_WINDOW = 1024;   // samples shown
  static constexpr std::size_t LEVEL_SLOTS = 4;
  static constexpr std::size_t ENGINE_VALUES = 16;

  // One empty meter state per meter control, in layout order; the scope capture zeroed.
  explicit Live(const Layout& layout);

  std::vector<MeterState> meters;

  bool has_scope = false;  // the layout has a scope control: only then is the ring read
  std::vector<float> scope_capture = std::vector<float>(SCOPE_CAPTURE, 0.0f);
  std::vector<float> scope_samples;  // the window last shown
  bool scope_captured = false;       // some capture has arrived
  double scope_time = 0;             // ms of the last capture
  double scope_interval = 0;         // least ms between captures
  std::uint64_t scope_updates = 0;   // advances when the shown window changes
  float trigger_level = 0.01f;

  std::vector<std::uint32_t> frame;  // the latest telemetry frame
  std::uint64_t frame_updates = 0;

  std::array<float, ENGINE_VALUES> engine_values{};
  std::uint64_t engine_updates = 0;

  // Left and right peaks of the engine's level slots, refreshed every tick.
  std::array<std::array<float, 2>, LEVEL_SLOTS> levels{};

  MeterStyle meter_style;
  ScopeStyle scope_style;
};

}  // namespace quillframe
