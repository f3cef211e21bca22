/*
 * Adds paths, sets gradient sources and paints blurred shadows on a cairo context. The path and
 * source helpers only prepare the context; the caller fills or strokes afterwards. Both shadows
 * take one route: mask_of renders the shape into an A8 image in device pixels, blur_a8 softens it,
 * and the colour is painted through it with the matrix reset. The target must be an image surface,
 * since the mask takes its size from it.
 */
#include "shading.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace quenbury::art {
namespace {

// One pass of a running-mean blur over an A8 image, along rows (step 1) or columns (step stride).
void box_pass(unsigned char* data, int length, int lines, int step, int line_step, int radius) {
  // The line is copied first, because the means are written over pixels that later windows still
  // need.
  std::vector<int> line(static_cast<size_t>(length));
  for (int l = 0; l < lines; ++l) {
    unsigned char* base = data + static_cast<std::ptrdiff_t>(l) * line_step;
    for (int i = 0; i < length; ++i) line[static_cast<size_t>(i)] = base[static_cast<std::ptrdiff_t>(i) * step];
    int sum = 0;
    const int window = 2 * radius + 1;
    auto at = [&](int i) { return (i < 0 || i >= length) ? 0 : line[static_cast<size_t>(i)]; };
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < length; ++i) {
      // Adding half the window rounds to nearest: with radius 1, a lone 255 becomes (255 + 1) / 3
      // = 85 in three pixels. The sum then slides on by one pixel, so the work per pixel does not
      // grow with the radius. Pixels beyond the ends count as 0.
      base[static_cast<std::ptrdiff_t>(i) * step] = static_cast<unsigned char>((sum + window / 2) / window);
      sum += at(i + radius + 1) - at(i - radius);
    }
  }
}

// Three box passes each way approximate a Gaussian whose deviation is about `blur` device pixels.
void blur_a8(cairo_surface_t* surface, double blur) {
  // A blur below half a device pixel rounds to radius 0 and leaves the mask sharp.
  const int radius = static_cast<int>(std::lround(blur));
  if (radius < 1) return;
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int pass = 0; pass < 3; ++pass) {
    box_pass(data, width, height, 1, stride, radius);
    box_pass(data, height, width, stride, 1, radius);
  }
  cairo_surface_mark_dirty(surface);
}

// Renders the shape, moved by (dx, dy), into an A8 mask the size of the target, in device space.
cairo_surface_t* mask_of(cairo_t* cr, const Shape& shape, double dx, double dy, bool inverted) {
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, cairo_image_surface_get_width(target),
                                                     cairo_image_surface_get_height(target));
  cairo_t* m = cairo_create(mask);
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  // Inverted, the mask starts opaque and the shape is cleared out of it; otherwise it starts
  // transparent and the fill uses cairo's default opaque black.
  if (inverted) {
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_paint(m);
    cairo_set_operator(m, CAIRO_OPERATOR_CLEAR);
  }
  cairo_set_matrix(m, &matrix);
  cairo_translate(m, dx, dy);
  shape(m);
  cairo_fill(m);
  cairo_destroy(m);
  return mask;
}

double device_scale(cairo_t* cr) {
  // A distance ignores translation, and one axis is enough as long as both are scaled alike.
  double x = 1, y = 0;
  cairo_user_to_device_distance(cr, &x, &y);
  return std::hypot(x, y);
}

}  // namespace

void set_colour(cairo_t* cr, const Colour& colour) {
  cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  const double r = std::min(radius, std::min(w, h) / 2);
  constexpr double QUARTER = std::numbers::pi / 2;
  cairo_new_sub_path(cr);
  // cairo_arc joins the current point to its own start, so the four arcs also draw the straight
  // sides.
  cairo_arc(cr, x + w - r, y + r, r, -QUARTER, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, QUARTER);
  cairo_arc(cr, x + r, y + h - r, r, QUARTER, 2 * QUARTER);
  cairo_arc(cr, x + r, y + r, r, 2 * QUARTER, 3 * QUARTER);
  cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
  cairo_close_path(cr);
}

void set_linear(cairo_t* cr, double x0, double y0, double x1, double y1, const Colour& from, const Colour& to) {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
  cairo_pattern_add_color_stop_rgba(pattern, 0, from.r, from.g, from.b, from.a);
  cairo_pattern_add_color_stop_rgba(pattern, 1, to.r, to.g, to.b, to.a);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
}

void set_lit(cairo_t* cr, double cx, double cy, double r, const Colour& light, const Colour& dark) {
  set_linear(cr, cx + LIGHT.x * r, cy + LIGHT.y * r, cx - LIGHT.x * r, cy - LIGHT.y * r, light, dark);
}

void soft_shadow(cairo_t* cr, const Shape& shape, double dx, double dy, double blur, const Colour& colour) {
  cairo_surface_t* mask = mask_of(cr, shape, dx, dy, false);
  blur_a8(mask, blur * device_scale(cr));
  cairo_save(cr);
  // The mask is already in device pixels; keeping the matrix would scale it a second time.
  cairo_identity_matrix(cr);
  set_colour(cr, colour);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

void inner_shadow(cairo_t* cr, const Shape& shape, double dx, double dy, double blur, const Colour& colour) {
  cairo_surface_t* mask = mask_of(cr, shape, dx, dy, true);
  blur_a8(mask, blur * device_scale(cr));
  cairo_save(cr);
  // The clip is set while the matrix still maps logical pixels. It uses up the current path, so cr
  // should hold no unfinished path on entry.
  shape(cr);
  cairo_clip(cr);
  cairo_identity_matrix(cr);
  set_colour(cr, colour);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

}  // namespace quenbury::art
