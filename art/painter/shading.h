#pragma once
// Drawing helpers shared by the faceplate and the sprites: paths, gradients and soft shadows.

#include <cairo.h>

#include <functional>

#include "palette.h"

namespace quenbury::art {

using Shape = std::function<void(cairo_t*)>;  // adds a closed path in logical pixels

void set_colour(cairo_t* cr, const Colour& colour);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double radius);
void circle(cairo_t* cr, double cx, double cy, double radius);

// A linear gradient from `from` at (x0, y0) to `to` at (x1, y1), set as the source.
void set_linear(cairo_t* cr, double x0, double y0, double x1, double y1, const Colour& from, const Colour& to);

// A gradient across a round object of radius r at (cx, cy), light where it faces the light.
void set_lit(cairo_t* cr, double cx, double cy, double r, const Colour& light, const Colour& dark);

// Paints `colour` through the shape, moved by (dx, dy) and blurred by `blur` logical pixels:
// the soft shadow an object casts on whatever is below it.
void soft_shadow(cairo_t* cr, const Shape& shape, double dx, double dy, double blur, const Colour& colour);

// Paints `colour` inside the shape only where a copy of it moved by (dx, dy) does not reach,
// blurred: the shade an overhanging rim throws into a recess.
void inner_shadow(cairo_t* cr, const Shape& shape, double dx, double dy, double blur, const Colour& colour);

}  // namespace quenbury::art
