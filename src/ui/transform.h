#pragma once
// The affine map from logical coordinates to a pixmap's pixels: Cairo's matrix, so that drawing
// code hands it to Cairo unchanged. Text and the compositor use a uniform scale plus a translation.

#include <cairo.h>

#include <cmath>

namespace quillframe {

using Transform = cairo_matrix_t;

// x' = scale * x + tx, y' = scale * y + ty.
inline Transform uniform_transform(double scale, double tx = 0, double ty = 0) {
  return Transform{scale, 0, 0, scale, tx, ty};
}

// The length of the first column: how many pixels one logical unit along x becomes.
inline double scale_length(const Transform& t) { return std::hypot(t.xx, t.yx); }

// One physical pixel in logical units, for hairlines.
inline float one_pixel(const Transform& t) { return static_cast<float>(1 / scale_length(t)); }

}  // namespace quillframe
