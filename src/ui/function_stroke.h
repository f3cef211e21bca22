#pragma once
// stroke_function: strokes the graph of a function, a polyline whose x never decreases, with
// round caps and joins, anti-aliased, straight into a pixmap's pixels, without building and
// scan-converting an outline: cheaper than a general path stroke for the curve display up to a
// scale of 3, about as costly at 4 (bench/render-instructions). Each pixel column is sampled at a few x positions; at each, the stroke's vertical extent is
// found exactly from the few segments near it, and its coverage of every pixel row is the exact
// length of their overlap.

#include <span>

#include "ui/colour.h"
#include "ui/geom.h"
#include "ui/pixmap.h"
#include "ui/transform.h"

namespace quillframe {

// Sub-columns sampled per pixel column.
inline constexpr int FUNCTION_STROKE_SAMPLES = 8;

// Draws the stroke of `points` (logical, x never decreasing) of `width` logical pixels in
// `colour` over `target` through `transform`, which must be a positive uniform scale and a
// translation (`is_uniform`). Fewer than two points draw nothing.
void stroke_function(Pixmap& target, std::span<const Point> points, float width, Colour colour,
                     const Transform& transform);

// A positive uniform scale and a translation, nothing turned or sheared.
bool is_uniform(const Transform& transform);

}  // namespace quillframe
