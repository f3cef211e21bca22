#pragma once
// Drawing one layer of a sprite skin: the layer's pixmap at the drawing scale, placed so that
// its 1x size covers its logical size, optionally turned about a point or clipped.

#include <cstddef>
#include <optional>

#include "ui/geom.h"
#include "ui/painter.h"
#include "ui/skin_raster.h"

namespace quillframe {

struct LayerPlacement {
  Point at;                      // the layer's top-left corner, logical
  float degrees = 0;             // clockwise turn about `pivot`
  Point pivot{};
  std::optional<Rect> clip{};    // logical
};

// Draws layer `layer` of the skin at scale `scale` (the transform's scale length) with the
// painter's transform x rotate(degrees about pivot) x translate(at) x scale(1 / scale). A layer
// the skin does not have stops the program.
void draw_layer(Painter& painter, SkinRaster& skin, std::size_t layer, float scale, const LayerPlacement& placement);

}  // namespace quillframe
