#include "ui/field.h"

#include "base/numeric.h"
#include "ui/painter.h"
#include "ui/widget_geometry.h"

namespace quillframe {
namespace {

constexpr float CORNER = 3;
constexpr float CHEVRON_BOX = 16;  // the square at the right end, at most the height
constexpr float CHEVRON_ARM = 0.18f;
constexpr float CHEVRON_MIN_ARM = 2;
constexpr float CHEVRON_WIDTH = 1.4f;

}  // namespace

void Field::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) {
  const WidgetGeometry g = WidgetGeometry::of(rect, state);
  const float p = static_cast<float>(1 / transform.xx);  // one physical pixel
  Painter painter(target, transform);
  // Inset by half a pixel so that the one-pixel outline lies on whole pixels.
  const Path box = rounded_rect({g.x + p / 2, g.y + p / 2, g.w - p, g.h - p}, CORNER);
  painter.fill(box, g.hot ? colours_.body_hot : colours_.body);
  painter.stroke(box, colours_.outline, {p, LineCap::Butt});

  const float side = nan_min(g.h, CHEVRON_BOX);
  const float centre = g.x + g.w - side / 2;
  const float a = nan_max(CHEVRON_ARM * side, CHEVRON_MIN_ARM);
  Path chevron;
  chevron.move_to({centre - a, g.cy - a / 2}).line_to({centre, g.cy + a / 2}).line_to({centre + a, g.cy - a / 2});
  painter.stroke(chevron, colours_.chevron, {CHEVRON_WIDTH, LineCap::Round});
}

}  // namespace quillframe
