/*
 * Copies the sweep and period once, then on each draw turns the value into a choice of layers and
 * an angle, with 0.5 as the unturned position. A positive period takes precedence over the layer
 * count.
 */
#include "ui/sprite_knob.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/diagnostic.h"
#include "base/numeric.h"
#include "ui/sprite_layer.h"
#include "ui/transform.h"
#include "ui/widget_geometry.h"

namespace quillframe {

SpriteKnob::SpriteKnob(SharedSkin skin) : skin_(std::move(skin)) {
  // The reference outlasts the temporary hold because it names the skin record itself, which the
  // raster only points to.
  const Skin& record = hold_for_draw(skin_)->skin();
  sweep_ = record.sweep;
  period_ = record.period;
}

std::size_t SpriteKnob::ridge_frame(float v, float sweep, float period, std::size_t layers) {
  if (layers < 2) stop("a knob skin with a ridge period needs at least two layers");
  const float angle = (v - 0.5f) * sweep;
  float f = std::fmod(angle, period);
  // fmod keeps the angle's sign, so a negative remainder is shifted up by one period.
  if (f < 0) f += period;
  const auto views = static_cast<std::uint64_t>(layers - 1);
  const std::uint64_t k = round_to<std::uint64_t>(f / period * static_cast<float>(views));
  // Rounding can reach the view count, which wraps to the first view. With v = 0.3, sweep 270,
  // period 30 and 7 layers, the angle -54 becomes 6, k is 1 and layer 2 is chosen.
  return static_cast<std::size_t>(k % views) + 1;
}

void SpriteKnob::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) {
  SharedSkin::Borrow skin = hold_for_draw(skin_);
  const float scale = static_cast<float>(scale_length(transform));
  skin->want(scale);
  const WidgetGeometry g = WidgetGeometry::of(rect, state);
  const std::size_t n = skin->layer_count();
  const Point corner{g.x, g.y};
  const Point centre{g.cx, g.cy};
  const float angle = (g.v - 0.5f) * sweep_;
  Painter painter(target, transform);

  if (period_ > 0) {
    draw_layer(painter, *skin, ridge_frame(g.v, sweep_, period_, n), scale, {corner});
    draw_layer(painter, *skin, 0, scale, {corner, angle, centre});
  } else if (n > 2) {
    const auto frame = round_to<std::size_t>(g.v * static_cast<float>(n - 1));
    draw_layer(painter, *skin, std::min(frame, n - 1), scale, {corner});
  } else {
    draw_layer(painter, *skin, 0, scale, {corner});
    if (n > 1) draw_layer(painter, *skin, 1, scale, {corner, angle, centre});
  }
}

}  // namespace quillframe
