/*
 * Sizes a menu by its item count and places it at the pointer.
 */
#include "editor/panels/menu_place.h"

#include <algorithm>

#include "base/numeric.h"

namespace quillframe::menu_place {

float height_for(std::size_t items, Size bounds) {
  const float natural = static_cast<float>(std::max<std::size_t>(items, 1)) * ROW + FRAME;
  return nan_max(nan_min(natural, bounds.height - 2 * EDGE), ROW + FRAME);
}

Rect at_pointer(Point pointer, std::size_t items, Size bounds) {
  const float height = height_for(items, bounds);
  const float x = nan_clamp(pointer.x, EDGE, nan_max(bounds.width - EDGE - WIDTH, EDGE));
  float y = pointer.y;
  // In bounds 200 high, 5 items make 96: from y 150 it would end at 246, so it opens at 54.
  if (y + height > bounds.height - EDGE) y = nan_max(y - height, EDGE);
  return {x, y, WIDTH, height};
}

}  // namespace quillframe::menu_place
