/*
 * Turns shared levels and peaks into two columns of coloured segments. Each draw first copies the
 * values, then fills each column from the bottom up, deciding per segment whether it is lit and
 * asking the colour functions for its fill. Those functions mix two colours and fall back to an
 * unmixed one when a channel leaves 0 to 1.
 */
#include "ui/meter.h"

#include <optional>
#include <utility>

#include "base/diagnostic.h"
#include "base/numeric.h"
#include "ui/painter.h"
#include "ui/path.h"

namespace quillframe {
namespace {

// NaN fails both comparisons, so it counts as out of range and brings in the fallback colour.
bool in_unit_range(float c) { return c >= 0.0f && c <= 1.0f; }
bool in_unit_range(const Colour& c) {
  return in_unit_range(c.r) && in_unit_range(c.g) && in_unit_range(c.b) && in_unit_range(c.a);
}

Colour toward(const Colour& from, const Colour& to, float f) {
  return {from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f, from.b + (to.b - from.b) * f,
          from.a + (to.a - from.a) * f};
}

// From one zone's colour toward the next one's, by where m lies between their thresholds; a
// blend that leaves 0..1 (thresholds that coincide, odd colours) keeps the starting colour.
Colour blend_zones(const MeterZone& from, const MeterZone& to, float m) {
  const float f = nan_clamp((m - from.threshold) / (to.threshold - from.threshold), 0.0f, 1.0f);
  const Colour blended = toward(from.colour, to.colour, f);
  return in_unit_range(blended) ? blended : from.colour;
}

// The channel a column shows, or nothing when that channel was never reported.
std::optional<std::uint32_t> column_channel(std::uint32_t column, std::uint32_t channels) {
  // With one channel both columns show channel 0. With none, 0 < 0 fails and the column stays
  // silent. The result never exceeds 1, so it fits the two-entry level and peak arrays.
  const std::uint32_t channel = (column == 1 && channels >= 2) ? 1 : 0;
  if (channel < channels) return channel;
  return std::nullopt;
}

}  // namespace

Colour meter_zone_colour(const MeterStyle& style, float m) {
  // The tests run in array order and so rely on thresholds that rise from first to last. With the
  // default -18 and -6, m = -12 is an even mix of the first two zones.
  const auto& [z1, z2, z3] = style.zones;
  if (m <= z1.threshold) return z1.colour;
  if (m <= z2.threshold) return blend_zones(z1, z2, m);
  if (m <= z3.threshold) return blend_zones(z2, z3, m);
  return z3.colour;
}

Colour meter_segment_colour(const MeterStyle& style, float m, bool lit) {
  const Colour zone = meter_zone_colour(style, m);
  if (lit) return zone;
  const Colour trace = toward(style.unlit, zone, nan_clamp(style.unlit_strength, 0.0f, 1.0f));
  return in_unit_range(trace) ? trace : style.unlit;
}

Meter::Meter(const MeterStyle& style, SharedMeterValues values) : values_(std::move(values)), style_(style) {}

void Meter::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState&) {
  MeterValues shown;
  {
    // The borrow ends with this block, so the cell is free again while the segments are painted.
    const auto values = values_.try_borrow();
    if (!values) stop("a meter's values are in use while it draws");
    shown = **values;
  }

  const unsigned n = style_.segments == 0 ? 1u : style_.segments;
  const float count = static_cast<float>(n);
  // The default style gives (6 + 48) / 27 = 2 dB per segment.
  const float step = (style_.top - style_.floor) / count;
  const float gap = style_.gap;
  // n segments have n - 1 gaps between them: 27 segments with gap 1 in a height of 134 are 4 high
  // each.
  const float segment_height = (rect.height - (count - 1) * gap) / count;
  const float column_width = (rect.width - gap) / 2;

  Painter painter(target, transform);
  for (std::uint32_t column = 0; column < 2; ++column) {
    const float column_x = column == 0 ? rect.x : rect.x + column_width + gap;
    const std::optional<std::uint32_t> channel = column_channel(column, shown.channels);
    const float level = channel ? shown.level[*channel] : Ballistics::SILENT;
    const float peak = channel ? shown.peak[*channel] : Ballistics::SILENT;
    for (unsigned i = 0; i < n; ++i) {
      const float index = static_cast<float>(i);
      const float lower = style_.floor + index * step;
      const float centre = lower + step / 2;
      // The peak test excludes the lower edge and includes the upper one, so a peak on a boundary
      // belongs to the segment below it. By default a peak of -10 lights the segment from -12 to
      // -10.
      const bool lit = (lower < level || (lower < peak && peak <= lower + step));
      // Segment 0 sits at the bottom, and y grows downward.
      const Rect segment{column_x, rect.y + rect.height - (index + 1) * segment_height - index * gap, column_width,
                         segment_height};
      painter.fill(rounded_rect(segment, 0), meter_segment_colour(style_, centre, lit));
    }
  }
}

}  // namespace quillframe
