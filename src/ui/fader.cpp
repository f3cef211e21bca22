/*
 * Draws vertical faders and selectors from one set of thumb measurements, computed afresh in each
 * draw from the rect and the control's value. Every part takes its position from those
 * measurements, so slot ends, lit part, ticks and thumb agree. The order of painting matters: the
 * slot lies lowest, the lit part or ticks follow, and the thumb covers them.
 */
#include "ui/fader.h"

#include <algorithm>

#include "base/numeric.h"
#include "ui/fader_geometry.h"
#include "ui/widget_geometry.h"

namespace quillframe {
namespace {

constexpr float SLOT_OF_WIDTH = 0.18f;
constexpr float TICK_OF_HEIGHT = 0.012f;
constexpr float GRIP_OF_THUMB = 0.12f;
constexpr float GRIP_INSET = 0.15f;     // of the width, from the left
constexpr float GRIP_OF_WIDTH = 0.7f;

}  // namespace

FaderThumb FaderThumb::of(const Rect& rect, float v) {
  const float t = FaderGeometry::thumb(rect);
  const float travel = FaderGeometry::travel(rect, t);
  // A rect 40 wide and 200 high at y 0 gives t = min(50, 24) = 24 and travel 176; v = 0.25 puts
  // the top at 176 * 0.75 = 132. The slot never gets thinner than one unit.
  return {t, travel, rect.y + travel * (1 - v), nan_max(SLOT_OF_WIDTH * rect.width, 1.0f)};
}

void draw_fader_slot(Painter& painter, const Rect& rect, const FaderThumb& thumb, const FaderColours& colours) {
  const float cx = rect.x + rect.width / 2;
  // The slot stops half a thumb short of each end of the rect, where the thumb's centre lies at
  // values 1 and 0.
  painter.fill_rounded(colours.slot,
                       {cx - thumb.slot_width / 2, rect.y + thumb.t / 2, thumb.slot_width, rect.height - thumb.t});
}

void draw_fader_lit(Painter& painter, const Rect& rect, const FaderThumb& thumb, const FaderColours& colours) {
  const float cx = rect.x + rect.width / 2;
  const float centre = thumb.ty + thumb.t / 2;
  const float bottom = rect.y + rect.height - thumb.t / 2;
  // At value 0 the centre meets the bottom and nothing is lit. In a rect 40 by 200 at y 0, v =
  // 0.25 lights from 144 to 188.
  if (centre < bottom) painter.fill_rounded(colours.value, {cx - thumb.slot_width / 2, centre, thumb.slot_width, bottom - centre});
}

void draw_selector_ticks(Painter& painter, const Rect& rect, const FaderThumb& thumb, std::uint16_t steps,
                         Colour tick) {
  // At least two ticks also keep the division by n - 1 away from zero.
  const int n = steps < 3 ? 2 : steps;
  const float k = nan_max(TICK_OF_HEIGHT * rect.height, 1.0f);
  // Each tick ends one slot width from the centre line, which leaves a gap of half a slot width
  // beside the slot.
  const float width = rect.width / 2 - thumb.slot_width;
  const float radius = nan_min(0.3f * nan_min(width, k), 4.0f);
  const float cx = rect.x + rect.width / 2;
  for (int i = 0; i < n; ++i) {
    const float f = std::min(static_cast<float>(i) / static_cast<float>(n - 1), 1.0f);
    // Centres the tick on the thumb's centre for value f. With three steps in a rect 40 by 200 at
    // y 0, the middle tick is centred at 12 + 176 * 0.5 = 100.
    const float top = rect.y + thumb.t / 2 + thumb.travel * (1 - f) - k / 2;
    painter.fill(rounded_rect({rect.x, top, width, k}, radius), tick);
    painter.fill(rounded_rect({cx + thumb.slot_width, top, width, k}, radius), tick);
  }
}

void draw_fader_thumb(Painter& painter, const Rect& rect, const FaderThumb& thumb, const ControlState& state,
                      const FaderColours& colours) {
  const bool hot = state.hovered || state.pressed;
  painter.fill_rounded(hot ? colours.thumb_hot : colours.thumb, {rect.x, thumb.ty, rect.width, thumb.t});
  const float g = nan_max(GRIP_OF_THUMB * thumb.t, 1.0f);
  // Hovering changes the thumb's body alone; the grip takes the value colour only while pressed.
  painter.fill_rounded(state.pressed ? colours.value : colours.grip,
                       {rect.x + GRIP_INSET * rect.width, thumb.ty + thumb.t / 2 - g / 2,
                        GRIP_OF_WIDTH * rect.width, g});
}

void Fader::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) {
  const FaderThumb thumb = FaderThumb::of(rect, WidgetGeometry::of(rect, state).v);
  Painter painter(target, transform);
  draw_fader_slot(painter, rect, thumb, colours_);
  draw_fader_lit(painter, rect, thumb, colours_);
  draw_fader_thumb(painter, rect, thumb, state, colours_);
}

void Selector::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) {
  const FaderThumb thumb = FaderThumb::of(rect, WidgetGeometry::of(rect, state).v);
  Painter painter(target, transform);
  draw_fader_slot(painter, rect, thumb, colours_.fader);
  draw_selector_ticks(painter, rect, thumb, state.steps, colours_.tick);
  draw_fader_thumb(painter, rect, thumb, state, colours_.fader);
}

}  // namespace quillframe
