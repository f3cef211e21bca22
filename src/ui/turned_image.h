#pragma once
// composite_turned: draws part of an image through any affine map (a knob's pointer, turned)
// straight into a surface's pixels, with bilinear filtering and source-over blending, visiting
// only the pixels the part can reach. For a small inked part of a large transparent image this
// is a small fraction of a general composite's work.

#include <cairo.h>

#include "ui/geom.h"
#include "ui/pixmap.h"
#include "ui/transform.h"

namespace quillframe {

// Draws `area` (image pixels; the image must be transparent outside it, so leaving the rest out
// changes nothing) of `image` into `target`, an ARGB32 image surface, through `image_to_target`.
// A map that cannot be inverted draws nothing.
void composite_turned(cairo_surface_t* target, const Pixmap& image, const PixelRect& area,
                      const Transform& image_to_target);

}  // namespace quillframe
