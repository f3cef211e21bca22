/*
 * Draws a fader by choosing layers according to how many the skin has and placing the thumb where
 * the value puts it. Each draw holds the shared skin throughout and announces the scale before
 * using a layer.
 */
#include "ui/sprite_fader.h"

#include "ui/sprite_layer.h"
#include "ui/transform.h"
#include "ui/widget_geometry.h"

namespace quillframe {

SpriteFader::SpriteFader(SharedSkin skin, bool selector_mode, const SelectorColours& colours)
    : skin_(std::move(skin)), colours_(colours), selector_mode_(selector_mode) {
  // The temporary hold ends with this statement, leaving the skin free for draw().
  layers_ = hold_for_draw(skin_)->layer_count();
}

void SpriteFader::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) {
  SharedSkin::Borrow skin = hold_for_draw(skin_);
  const float scale = static_cast<float>(scale_length(transform));
  skin->want(scale);
  const WidgetGeometry g = WidgetGeometry::of(rect, state);
  const FaderThumb thumb = FaderThumb::of(rect, g.v);
  const std::size_t n = skin->layer_count();
  const Point thumb_at{g.x, thumb.ty};
  Painter painter(target, transform);

  if (n == 1) {
    draw_fader_slot(painter, rect, thumb, colours_.fader);
    if (selector_mode_) {
      draw_selector_ticks(painter, rect, thumb, state.steps, colours_.tick);
    } else {
      draw_fader_lit(painter, rect, thumb, colours_.fader);
    }
    draw_layer(painter, *skin, 0, scale, {thumb_at});
    return;
  }

  draw_layer(painter, *skin, 0, scale, {{g.x, g.y}});
  const bool own_dim_thumb = n == 4;
  if (n > 2 && !(own_dim_thumb && state.dimmed)) {
    // The lit part starts at the thumb's middle, so its edge lies at the thumb's centre line.
    const float lit_top = thumb.ty + thumb.t / 2;
    draw_layer(painter, *skin, 1, scale, {{g.x, g.y}, 0, {}, Rect{g.x, lit_top, g.w, g.y + g.h - lit_top}});
  }
  // Four layers give thumb 2 normally and 3 when dimmed; two or three layers use the last.
  draw_layer(painter, *skin, own_dim_thumb && !state.dimmed ? 2 : n - 1, scale, {thumb_at});
}

}  // namespace quillframe
