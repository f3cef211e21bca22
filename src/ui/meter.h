#pragma once
// Meter: a two-column segment level meter with peak hold. It draws the values its owner shares
// with it (channels, levels and peaks in dB, as ballistics keep them) in the look of its style.

#include <array>
#include <cstdint>

#include "base/shared_cell.h"
#include "ui/ballistics.h"
#include "ui/colour.h"
#include "ui/meter_style.h"
#include "ui/widget.h"

namespace quillframe {

// What a meter shows; levels and peaks start silent.
struct MeterValues {
  std::uint32_t channels = 0;
  std::array<float, 2> level = {Ballistics::SILENT, Ballistics::SILENT};  // dB
  std::array<float, 2> peak = {Ballistics::SILENT, Ballistics::SILENT};   // dB
};

using SharedMeterValues = SharedCell<MeterValues>;

// The colour of the zone a segment centred at m dB lies in, blended between zone thresholds.
Colour meter_zone_colour(const MeterStyle& style, float m);
// A lit segment shows its zone colour; an unlit one a trace of it over the unlit colour.
Colour meter_segment_colour(const MeterStyle& style, float m, bool lit);

class Meter final : public Widget {
 public:
  explicit Meter(const MeterStyle& style = {}, SharedMeterValues values = SharedMeterValues::make());

  // The values drawn; whoever feeds the meter writes them here.
  const SharedMeterValues& values() const { return values_; }
  const MeterStyle& style() const { return style_; }

  // Draws the segments of both columns; the control state is not used.
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;

 private:
  SharedMeterValues values_;
  MeterStyle style_;
};

}  // namespace quillframe
