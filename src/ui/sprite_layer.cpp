#include "ui/sprite_layer.h"

#include <algorithm>
#include <numbers>
#include <optional>

namespace quillframe {

namespace {

// Beyond the ink, the transparent pixels that bilinear sampling of a turned image can still
// reach from a pixel the ink's edge crosses.
constexpr int SAMPLING_REACH = 2;

// The inked part of the image grown by the sampling reach, inside the image.
PixelRect reach_of_ink(const PixelRect& inked, const Pixmap& image) {
  if (inked.width <= 0 || inked.height <= 0) return {};
  const int x0 = std::max(0, inked.x - SAMPLING_REACH), y0 = std::max(0, inked.y - SAMPLING_REACH);
  const int x1 = std::min<int>(image.width(), static_cast<int>(inked.right()) + SAMPLING_REACH);
  const int y1 = std::min<int>(image.height(), static_cast<int>(inked.bottom()) + SAMPLING_REACH);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void draw_layer(Painter& painter, SkinRaster& skin, std::size_t layer, float scale, const LayerPlacement& placement) {
  EmbeddedRaster& raster = skin.layer(layer);
  const Pixmap& image = raster.faceplate(scale);
  Transform m;
  cairo_matrix_init_identity(&m);
  if (placement.degrees != 0) {
    cairo_matrix_translate(&m, placement.pivot.x, placement.pivot.y);
    cairo_matrix_rotate(&m, placement.degrees * std::numbers::pi / 180);
    cairo_matrix_translate(&m, -placement.pivot.x, -placement.pivot.y);
  }
  cairo_matrix_translate(&m, placement.at.x, placement.at.y);
  cairo_matrix_scale(&m, 1.0 / scale, 1.0 / scale);
  // A turned layer (a knob's pointer: a thin line on a large transparent square) is
  // composited only where it has ink; a still one is copied whole, as it mostly covers its rect.
  std::optional<PixelRect> area;
  if (placement.degrees != 0) area = reach_of_ink(raster.inked(), image);
  painter.draw_image(image, m, placement.clip, area);
}

}  // namespace quillframe
