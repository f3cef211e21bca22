#include "ui/sprite_layer.h"

#include <numbers>

namespace quillframe {

void draw_layer(Painter& painter, SkinRaster& skin, std::size_t layer, float scale, const LayerPlacement& placement) {
  const Pixmap& image = skin.layer(layer).faceplate(scale);
  Transform m;
  cairo_matrix_init_identity(&m);
  if (placement.degrees != 0) {
    cairo_matrix_translate(&m, placement.pivot.x, placement.pivot.y);
    cairo_matrix_rotate(&m, placement.degrees * std::numbers::pi / 180);
    cairo_matrix_translate(&m, -placement.pivot.x, -placement.pivot.y);
  }
  cairo_matrix_translate(&m, placement.at.x, placement.at.y);
  cairo_matrix_scale(&m, 1.0 / scale, 1.0 / scale);
  painter.draw_image(image, m, placement.clip);
}

}  // namespace quillframe
