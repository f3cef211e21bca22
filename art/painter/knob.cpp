/*
 * Paints the layers of a rotary knob: layer 0 is the pointer alone, and the layers from 1 on show
 * the body with its fluted skirt turned one step further each time. The light stays put while the
 * flutes turn, so the shading is worked out afresh for each layer instead of rotating one picture.
 * The body is built from the outside in, skirt first and cap over its middle. Angles are in
 * degrees clockwise from straight up, and all shapes are centred in a square of KNOB_SIZE.
 */
#include <cmath>
#include <cstdint>
#include <numbers>

#include "palette.h"
#include "shading.h"
#include "sprites.h"

namespace quenbury::art {
namespace {

constexpr double CENTRE = KNOB_SIZE / 2;
constexpr double SKIRT_RADIUS = 26.5;
constexpr double GROOVE_DEPTH = 0.8;
constexpr double FLUTE_STEEPNESS = 9;  // the flutes' walls are steeper than the edge's outline shows
constexpr double CAP_RADIUS = 19.5;
// The pointer starts on the cap, crosses the cap's edge at 19.5 and ends on the skirt, 2 short of
// its outer radius.
constexpr double POINTER_INNER = 6.5;
constexpr double POINTER_OUTER = 24.5;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// Outward unit vector at `degrees` clockwise from straight up (screen coordinates, y down).
struct Vec {
  double x, y;
};
Vec radial(double degrees) { return {std::sin(radians(degrees)), -std::cos(radians(degrees))}; }
// The direction of travel as the angle grows, at right angles to radial(): at 0 degrees it is (1,
// 0), to the right.
Vec clockwise(double degrees) { return {std::cos(radians(degrees)), std::sin(radians(degrees))}; }

// How deep the skirt's edge is cut at an angle, 0..1: rounded flutes, deepest every 15 degrees.
double flute(double degrees, double turn) {
  // The cosine term swings between 0 and 1 once per flute. Squaring it narrows the cuts and widens
  // the ridges between them: 0.5 becomes 0.25, while 0 and 1 stay.
  const double c = 0.5 + 0.5 * std::cos(radians((degrees - turn) * KNOB_RIDGES));
  return c * c;
}

// The flute's slope: how fast the edge's radius changes per radian, divided by the radius.
double flute_slope(double degrees, double turn) {
  constexpr double STEP = 0.05;
  const double r0 = SKIRT_RADIUS - GROOVE_DEPTH * flute(degrees - STEP, turn);
  const double r1 = SKIRT_RADIUS - GROOVE_DEPTH * flute(degrees + STEP, turn);
  // The difference between two points 0.1 degrees apart. It is positive where the edge moves
  // outwards in the clockwise direction, a sign the shading of the strips relies on.
  return (r1 - r0) / radians(2 * STEP) / SKIRT_RADIUS;
}

void skirt_path(cairo_t* cr, double turn) {
  constexpr int STEPS = KNOB_RIDGES * 24;
  // Clears the current point, so the first cairo_line_to starts the outline instead of drawing a
  // line from an earlier shape.
  cairo_new_sub_path(cr);
  for (int i = 0; i < STEPS; ++i) {
    const double degrees = 360.0 * i / STEPS;
    const double r = SKIRT_RADIUS - GROOVE_DEPTH * flute(degrees, turn);
    const Vec u = radial(degrees);
    cairo_line_to(cr, CENTRE + r * u.x, CENTRE + r * u.y);
  }
  cairo_close_path(cr);
}

// The outer side is a straight chord, which cuts inside the true arc. Callers therefore pass a
// radius slightly too large and clip to the real shape; an inner radius of 0 gives a triangle.
void wedge(cairo_t* cr, double from_degrees, double to_degrees, double inner, double outer) {
  const Vec a = radial(from_degrees), b = radial(to_degrees);
  cairo_move_to(cr, CENTRE + inner * a.x, CENTRE + inner * a.y);
  cairo_line_to(cr, CENTRE + outer * a.x, CENTRE + outer * a.y);
  cairo_line_to(cr, CENTRE + outer * b.x, CENTRE + outer * b.y);
  cairo_line_to(cr, CENTRE + inner * b.x, CENTRE + inner * b.y);
  cairo_close_path(cr);
}

void paint_skirt(cairo_t* cr, double turn) {
  const auto outline = [turn](cairo_t* c) { skirt_path(c, turn); };
  soft_shadow(cr, outline, 1.6, 2.4, 2.0, palette::SHADOW.with_alpha(0.8));
  outline(cr);
  set_lit(cr, CENTRE, CENTRE, SKIRT_RADIUS, palette::SKIRT_LIGHT, palette::SKIRT_DARK);
  cairo_fill(cr);

  // The clip trims the strips to the fluted outline and must be lifted before the rim is stroked,
  // or the outer half of that line would be lost.
  cairo_save(cr);
  outline(cr);
  cairo_clip(cr);
  // The flutes: each thin strip is lit by how far its wall turns towards or away from the light.
  constexpr int STRIPS = KNOB_RIDGES * 16;
  for (int i = 0; i < STRIPS; ++i) {
    const double from = 360.0 * i / STRIPS, to = 360.0 * (i + 1) / STRIPS, mid = (from + to) / 2;
    const Vec u = radial(mid), t = clockwise(mid);
    const double slope = flute_slope(mid, turn) * FLUTE_STEEPNESS;
    // The outward direction tilted by the slope is the wall's own direction. Subtracting the light
    // on a plain round edge leaves only what the flute adds, as the fill already shades the round
    // body; where the slope is 0, the strip is fully transparent.
    const double turned = facing(u.x - slope * t.x, u.y - slope * t.y) - facing(u.x, u.y);
    // Neighbouring strips overlap by a fraction of a degree, as exact joins would show as faint
    // antialiased seams.
    wedge(cr, from - 0.1, to + 0.1, CAP_RADIUS, SKIRT_RADIUS + 1);
    if (turned >= 0) {
      cairo_set_source_rgba(cr, 1, 1, 1, std::min(1.0, turned) * 0.32);
    } else {
      cairo_set_source_rgba(cr, 0, 0, 0, std::min(1.0, -turned) * 0.55);
    }
    cairo_fill(cr);
  }
  // The grip's upper edge rounds over towards the cap.
  cairo_pattern_t* lip = cairo_pattern_create_radial(CENTRE, CENTRE, CAP_RADIUS, CENTRE, CENTRE, SKIRT_RADIUS);
  // Between the cap at 19.5 and the outer radius at 26.5 the shade fades out by 35 percent of the
  // way, radius 21.95, and returns from 80 percent, radius 25.1.
  cairo_pattern_add_color_stop_rgba(lip, 0, 0, 0, 0, 0.35);
  cairo_pattern_add_color_stop_rgba(lip, 0.35, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(lip, 0.8, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(lip, 1, 0, 0, 0, 0.3);
  cairo_set_source(cr, lip);
  cairo_pattern_destroy(lip);
  // Inside the inner circle the gradient carries on its first colour, so the middle is darkened
  // too; paint_cap draws over that area afterwards.
  cairo_paint(cr);
  cairo_restore(cr);

  // The rim: a thin bright edge towards the light.
  outline(cr);
  cairo_set_line_width(cr, 0.8);
  set_lit(cr, CENTRE, CENTRE, SKIRT_RADIUS, rgb(255, 255, 255).with_alpha(0.35), rgb(0, 0, 0).with_alpha(0.5));
  cairo_stroke(cr);
}

void paint_cap(const Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  const auto disc = [](cairo_t* c) { circle(c, CENTRE, CENTRE, CAP_RADIUS); };
  soft_shadow(cr, disc, 0.7, 1.1, 1.3, palette::SHADOW.with_alpha(0.75));
  disc(cr);
  set_lit(cr, CENTRE, CENTRE, CAP_RADIUS, palette::CAP_LIGHT, palette::CAP_DARK);
  cairo_fill(cr);

  cairo_save(cr);
  disc(cr);
  cairo_clip(cr);
  // Spun metal: the light runs across the rings as a bow tie through the centre.
  const double light_degrees = std::atan2(LIGHT.x, -LIGHT.y) * 180 / std::numbers::pi;
  constexpr int WEDGES = 180;
  for (int i = 0; i < WEDGES; ++i) {
    const double from = 360.0 * i / WEDGES, to = 360.0 * (i + 1) / WEDGES;
    // Doubling the angle gives two peaks, towards the light and directly away from it, with the
    // darkest parts at right angles to them.
    const double c = std::cos(radians(2 * ((from + to) / 2 - light_degrees)));
    wedge(cr, from - 0.05, to + 0.05, 0, CAP_RADIUS + 1);
    if (c >= 0) {
      // The cube narrows the bright lobes more than the square narrows the dark ones.
      cairo_set_source_rgba(cr, 1, 1, 1, 0.22 * std::pow(c, 3));
    } else {
      cairo_set_source_rgba(cr, 0, 0, 0, 0.16 * std::pow(-c, 2));
    }
    cairo_fill(cr);
  }
  // Fine turning marks, one ring per device pixel.
  std::uint32_t state = 0x2545F491u;
  // One device pixel in logical units, for example 0.5 at scale 2, so denser pictures get more and
  // finer rings.
  const double step = 1 / canvas.scale();
  cairo_set_line_width(cr, step * 0.8);
  for (double r = step; r < CAP_RADIUS; r += step) {
    // The sequence restarts from the same state on every call, so the rings are identical in all
    // layers and do not flicker as the knob turns. Unsigned overflow simply wraps.
    state = state * 1664525u + 1013904223u;
    const double v = static_cast<double>(state >> 8) / (1u << 24) * 2 - 1;
    circle(cr, CENTRE, CENTRE, r);
    if (v >= 0) {
      cairo_set_source_rgba(cr, 1, 1, 1, 0.07 * v);
    } else {
      cairo_set_source_rgba(cr, 0, 0, 0, -0.09 * v);
    }
    cairo_stroke(cr);
  }
  cairo_restore(cr);

  // Radius 19 with a width of 1 covers 18.5 to 19.5, so the line ends exactly at the cap's edge.
  circle(cr, CENTRE, CENTRE, CAP_RADIUS - 0.5);
  cairo_set_line_width(cr, 1);
  set_lit(cr, CENTRE, CENTRE, CAP_RADIUS, rgb(255, 255, 255).with_alpha(0.6), rgb(0, 0, 0).with_alpha(0.55));
  cairo_stroke(cr);
}

void paint_pointer(cairo_t* cr) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, CENTRE, CENTRE - POINTER_INNER);
  cairo_line_to(cr, CENTRE, CENTRE - POINTER_OUTER);
  cairo_set_line_width(cr, 3.6);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  // Keeps the path for the second, narrower stroke, which leaves a dark border of 0.7 on each
  // side.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 2.2);
  set_colour(cr, palette::POINTER);
  cairo_stroke(cr);
}

}  // namespace

void paint_knob(const Canvas& canvas, int layer) {
  if (layer == 0) {
    paint_pointer(canvas.cr());
    return;
  }
  // Layer 1 has no turn and layer 3 is turned by two steps. Only the skirt takes the angle; the
  // cap is the same in each layer.
  paint_skirt(canvas.cr(), (layer - 1) * KNOB_RIDGE_STEP_DEGREES);
  paint_cap(canvas);
}

}  // namespace quenbury::art
