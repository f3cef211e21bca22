/*
 * Draws switches and tabs by choosing one skin layer from the control's state and placing it,
 * unturned, at the rect's top-left corner. Each draw reads the layer count, picks a frame with the
 * class's static function, then passes it to one shared helper that borrows the skin and draws at
 * the transform's scale.
 */
#include "ui/sprite_switch.h"

#include "base/numeric.h"
#include "ui/sprite_layer.h"
#include "ui/transform.h"
#include "ui/widget_geometry.h"

namespace quillframe {
namespace {

void draw_one(const SharedSkin& shared, std::size_t frame, Pixmap& target, const Rect& rect,
              const Transform& transform) {
  SharedSkin::Borrow skin = hold_for_draw(shared);
  const float scale = static_cast<float>(scale_length(transform));
  skin->want(scale);
  Painter painter(target, transform);
  draw_layer(painter, *skin, frame, scale, {{rect.x, rect.y}});
}

// The temporary borrow ends with this statement, so it does not overlap the one draw_one takes
// next.
std::size_t layers_of(const SharedSkin& shared) { return hold_for_draw(shared)->layer_count(); }

}  // namespace

std::size_t SpriteSwitch::frame(float v, std::size_t layers) {
  // A count of 0 must not reach the subtraction, which would wrap.
  const std::size_t positions = layers == 0 ? 0 : layers - 1;
  if (positions < 2) return v >= 0.5f ? 1 : 0;
  // Five layers give 4 positions, so v = 0.6 becomes 2.4 and shows layer 2.
  return round_to<std::size_t>(v * static_cast<float>(positions));
}

void SpriteSwitch::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) {
  draw_one(skin_, frame(WidgetGeometry::of(rect, state).v, layers_of(skin_)), target, rect, transform);
}

std::size_t SpriteTab::frame(const ControlState& state, float v, std::size_t layers) {
  const std::size_t selected = state.selected ? 1 : 0;
  if (layers < 4) return selected;
  return 2 * selected + (v >= 0.5f ? 1 : 0);
}

void SpriteTab::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) {
  draw_one(skin_, frame(state, WidgetGeometry::of(rect, state).v, layers_of(skin_)), target, rect, transform);
}

}  // namespace quillframe
