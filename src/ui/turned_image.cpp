/*
 * Draws part of an image through an affine map by working backwards: it bounds the target pixels
 * the part can reach, maps each pixel's centre into the image with the inverse map, blends the
 * four nearest texels and lays the result over the target. Going from target to image gives each
 * pixel at most one sample, so a turned or enlarged image shows no holes. Both surfaces are read
 * as 32-bit premultiplied pixels, directly in memory.
 */
#include "ui/turned_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace quillframe {
namespace {

// x / 255 rounded, for x up to 255 x 255.
std::uint32_t div255(std::uint32_t x) {
  // Rounds to nearest without a division: 382 (1.498 x 255) gives 511 >> 8 = 1, and 383 (1.502 x
  // 255) gives 512 >> 8 = 2.
  x += 128;
  return (x + (x >> 8)) >> 8;
}

}  // namespace

void composite_turned(cairo_surface_t* target, const Pixmap& image, const PixelRect& area,
                      const Transform& image_to_target) {
  if (area.width <= 0 || area.height <= 0) return;
  Transform back = image_to_target;
  if (cairo_matrix_invert(&back) != CAIRO_STATUS_SUCCESS) return;

  // The target pixels the area's corners reach, inside the target.
  const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
  // The bounds start inside out so that the first corner sets them all. Four corners are enough,
  // because an affine map turns a rectangle into a parallelogram whose extremes are its corners.
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const auto [cx, cy] : std::array<std::array<double, 2>, 4>{{{double(area.x), double(area.y)},
                                                                   {double(area.right()), double(area.y)},
                                                                   {double(area.x), double(area.bottom())},
                                                                   {double(area.right()), double(area.bottom())}}}) {
    double x = cx, y = cy;
    cairo_matrix_transform_point(&image_to_target, &x, &y);
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  // Infinities, or bounds left untouched by NaN corners, must not reach the integer casts below.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  const int left = std::max(0, static_cast<int>(std::floor(x0))), top = std::max(0, static_cast<int>(std::floor(y0)));
  const int right = std::min(width, static_cast<int>(std::ceil(x1))),
            bottom = std::min(height, static_cast<int>(std::ceil(y1)));
  if (left >= right || top >= bottom) return;

  // Cairo requires a flush before its pixel memory is accessed directly, and the mark_dirty call
  // at the end after it was written.
  cairo_surface_flush(target);
  cairo_surface_flush(image.surface());
  unsigned char* to = cairo_image_surface_get_data(target);
  const int to_stride = cairo_image_surface_get_stride(target);
  const unsigned char* from = cairo_image_surface_get_data(image.surface());
  const int from_stride = image.stride();
  // A texel of the area, transparent outside it.
  const auto texel = [&](int x, int y) -> std::uint32_t {
    // Returning 0 here lets the edge of the area fade out and keeps neighbours past it from being
    // read.
    if (x < area.x || y < area.y || x >= area.right() || y >= area.bottom()) return 0;
    return reinterpret_cast<const std::uint32_t*>(from + static_cast<std::ptrdiff_t>(y) * from_stride)[x];
  };

  for (int y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(to + static_cast<std::ptrdiff_t>(y) * to_stride);
    for (int x = left; x < right; ++x) {
      // The pixel's centre in the image, measured from texel centres.
      double u = x + 0.5, v = y + 0.5;
      cairo_matrix_transform_point(&back, &u, &v);
      // Under an identity map, pixel 3 has its centre at 3.5 and lands on texel 3 exactly, with no
      // blur.
      u -= 0.5;
      v -= 0.5;
      // At these limits and beyond, all texels with any weight lie outside the area.
      if (u <= area.x - 1 || v <= area.y - 1 || u >= area.right() || v >= area.bottom()) continue;
      const double fu = std::floor(u), fv = std::floor(v);
      const int iu = static_cast<int>(fu), iv = static_cast<int>(fv);
      const double du = u - fu, dv = v - fv;
      const std::uint32_t t00 = texel(iu, iv), t10 = texel(iu + 1, iv), t01 = texel(iu, iv + 1),
                          t11 = texel(iu + 1, iv + 1);
      if ((t00 | t10 | t01 | t11) == 0) continue;
      const double w00 = (1 - du) * (1 - dv), w10 = du * (1 - dv), w01 = (1 - du) * dv, w11 = du * dv;
      std::uint32_t sample = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const double c = w00 * ((t00 >> shift) & 255) + w10 * ((t10 >> shift) & 255) +
                         w01 * ((t01 >> shift) & 255) + w11 * ((t11 >> shift) & 255);
        // The weights add up to 1, and 0.5 rounds to nearest: one texel of 255 among three of 0,
        // each weighted 0.25, gives 63.75 and is stored as 64.
        sample |= static_cast<std::uint32_t>(std::min(255.0, c + 0.5)) << shift;
      }
      const std::uint32_t keep = 255 - (sample >> 24);
      const std::uint32_t d = row[x];
      std::uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        // The sample is premultiplied, so only the destination is scaled. With sample alpha 128
        // keep is 127; a destination of 200 becomes 100, and a sample channel of 64 makes it 164.
        const std::uint32_t channel = ((sample >> shift) & 255) + div255(((d >> shift) & 255) * keep);
        out |= std::min<std::uint32_t>(channel, 255) << shift;
      }
      row[x] = out;
    }
  }
  cairo_surface_mark_dirty(target);
}

}  // namespace quillframe
