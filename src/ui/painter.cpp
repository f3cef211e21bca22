/*
 * Wraps one cairo context on a pixmap. The constructor sets the transform, fill rule, operator and
 * miter limit that later calls rely on. Path calls replace the context's current path, set the
 * colour, then fill or stroke. Image calls that go through cairo change matrix, clip and source
 * between a save and a restore, so the next call finds the constructor's settings intact.
 */
#include "ui/painter.h"

#include <numbers>

#include "base/numeric.h"
#include "ui/turned_image.h"

namespace quillframe {
namespace {

constexpr double MITER_LIMIT = 4;

cairo_line_cap_t cairo_cap(LineCap cap) { return cap == LineCap::Round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT; }

cairo_line_join_t cairo_join(LineJoin join) {
  return join == LineJoin::Round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER;
}

}  // namespace

Painter::Painter(Pixmap& target, const Transform& transform)
    : cr_(cairo_create(target.surface())), transform_(transform) {
  // Must come before any path is built, since cairo maps points through the matrix as they are
  // added.
  cairo_set_matrix(cr_, &transform_);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  cairo_set_miter_limit(cr_, MITER_LIMIT);
}

// Releases the reference from cairo_create. Copying is deleted, so this happens once per context.
Painter::~Painter() { cairo_destroy(cr_); }

void Painter::set_colour(Colour colour) { cairo_set_source_rgba(cr_, colour.r, colour.g, colour.b, colour.a); }

// Quadratic segments become their exact cubic equivalents: the control points sit two thirds of
// the way from each end towards the quadratic's control point.
void Painter::set_path(const Path& path) {
  cairo_new_path(cr_);
  // The pen position is tracked here because a Quad op does not store its start point, which the
  // cubic conversion needs.
  Point current{};
  Point start{};
  for (const PathOp& op : path.ops()) {
    switch (op.kind) {
      case PathOp::Kind::Move:
        cairo_move_to(cr_, op.to.x, op.to.y);
        current = start = op.to;
        break;
      case PathOp::Kind::Line:
        cairo_line_to(cr_, op.to.x, op.to.y);
        current = op.to;
        break;
      case PathOp::Kind::Quad: {
        // Along one axis, a quadratic from 0 to 9 with control 6 gets the cubic controls 4 and 7.
        const double c1x = current.x + 2.0 / 3.0 * (double{op.control.x} - current.x);
        const double c1y = current.y + 2.0 / 3.0 * (double{op.control.y} - current.y);
        const double c2x = op.to.x + 2.0 / 3.0 * (double{op.control.x} - op.to.x);
        const double c2y = op.to.y + 2.0 / 3.0 * (double{op.control.y} - op.to.y);
        cairo_curve_to(cr_, c1x, c1y, c2x, c2y, op.to.x, op.to.y);
        current = op.to;
        break;
      }
      case PathOp::Kind::Close:
        cairo_close_path(cr_);
        // Closing moves the pen back to the start of the subpath, so a Quad that follows must bend
        // from there.
        current = start;
        break;
    }
  }
}

void Painter::fill(const Path& path, Colour colour) {
  set_path(path);
  set_colour(colour);
  cairo_fill(cr_);
}

void Painter::stroke(const Path& path, Colour colour, const Stroke& stroke) {
  set_path(path);
  set_colour(colour);
  // The width is in logical units: cairo scales the pen by the matrix in force when it strokes.
  cairo_set_line_width(cr_, stroke.width);
  cairo_set_line_cap(cr_, cairo_cap(stroke.cap));
  cairo_set_line_join(cr_, cairo_join(stroke.join));
  cairo_stroke(cr_);
}

void Painter::fill_circle(Point centre, float radius, Colour colour) {
  // cairo_arc would otherwise draw a line from a leftover current point to the start of the
  // circle.
  cairo_new_path(cr_);
  cairo_arc(cr_, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
  set_colour(colour);
  cairo_fill(cr_);
}

void Painter::fill_rounded(Colour colour, const Rect& rect) {
  // A 10 by 20 box gets radius 3, while a 40 by 40 box gets 4 instead of 12.
  fill(rounded_rect(rect, nan_min(0.3f * nan_min(rect.width, rect.height), 4.0f)), colour);
}

void Painter::draw_image(const Pixmap& image, const Transform& placement, std::optional<Rect> clip,
                         std::optional<PixelRect> area) {
  if (area && !clip) {
    Transform to_target;
    // cairo applies the first factor first: image pixels to logical coordinates, then to target
    // pixels.
    cairo_matrix_multiply(&to_target, &placement, &transform_);
    composite_turned(cairo_get_target(cr_), image, *area, to_target);
    return;
  }
  cairo_save(cr_);
  // A save does not cover the path, and leftovers would become part of the clip.
  cairo_new_path(cr_);
  if (clip) {
    cairo_rectangle(cr_, clip->x, clip->y, clip->width, clip->height);
    cairo_clip(cr_);
  }
  // Comes after the clip, which is in logical coordinates, and before the source, which cairo
  // fixes to the matrix in force when it is set. From here on coordinates are image pixels, as
  // `area` expects.
  cairo_transform(cr_, &placement);
  cairo_set_source_surface(cr_, image.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
  if (area) {
    cairo_rectangle(cr_, area->x, area->y, area->width, area->height);
    cairo_fill(cr_);
  } else {
    cairo_paint(cr_);
  }
  cairo_restore(cr_);
}

void Painter::draw_pixels(const Pixmap& image, int x, int y) {
  cairo_save(cr_);
  // With the transform out of the way, x and y count target pixels and the image is not resampled.
  cairo_identity_matrix(cr_);
  cairo_set_source_surface(cr_, image.surface(), x, y);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void fill_rounded(Pixmap& target, Colour colour, const Rect& rect, const Transform& transform) {
  Painter(target, transform).fill_rounded(colour, rect);
}

}  // namespace quillframe
