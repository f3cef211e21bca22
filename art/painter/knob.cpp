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
constexpr double GROOVE_DEPTH = 1.4;
constexpr double GROOVE_HALF_WIDTH_DEGREES = 2.6;
constexpr double CAP_RADIUS = 19.5;
constexpr double POINTER_INNER = 6.5;
constexpr double POINTER_OUTER = 24.5;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// Outward unit vector at `degrees` clockwise from straight up (screen coordinates, y down).
struct Vec {
  double x, y;
};
Vec radial(double degrees) { return {std::sin(radians(degrees)), -std::cos(radians(degrees))}; }
Vec clockwise(double degrees) { return {std::cos(radians(degrees)), std::sin(radians(degrees))}; }

// How deep the skirt's edge is cut at an angle, 0..1: narrow rounded grooves between ridges.
double groove(double degrees, double turn) {
  const double c = std::cos(radians((degrees - turn) * KNOB_RIDGES));
  const double threshold = std::cos(radians(GROOVE_HALF_WIDTH_DEGREES * KNOB_RIDGES));
  return c <= threshold ? 0.0 : std::pow((c - threshold) / (1 - threshold), 0.8);
}

void skirt_path(cairo_t* cr, double turn) {
  constexpr int STEPS = KNOB_RIDGES * 24;
  cairo_new_sub_path(cr);
  for (int i = 0; i < STEPS; ++i) {
    const double degrees = 360.0 * i / STEPS;
    const double r = SKIRT_RADIUS - GROOVE_DEPTH * groove(degrees, turn);
    const Vec u = radial(degrees);
    cairo_line_to(cr, CENTRE + r * u.x, CENTRE + r * u.y);
  }
  cairo_close_path(cr);
}

void wedge(cairo_t* cr, double from_degrees, double to_degrees, double inner, double outer) {
  const Vec a = radial(from_degrees), b = radial(to_degrees);
  cairo_move_to(cr, CENTRE + inner * a.x, CENTRE + inner * a.y);
  cairo_line_to(cr, CENTRE + outer * a.x, CENTRE + outer * a.y);
  cairo_line_to(cr, CENTRE + outer * b.x, CENTRE + outer * b.y);
  cairo_line_to(cr, CENTRE + inner * b.x, CENTRE + inner * b.y);
  cairo_close_path(cr);
}

// Light and shade on a surface with normal n: white where it faces the light, black where not.
void shade(cairo_t* cr, double facing_light, double light_alpha, double dark_alpha) {
  if (facing_light >= 0) {
    cairo_set_source_rgba(cr, 1, 1, 1, facing_light * light_alpha);
  } else {
    cairo_set_source_rgba(cr, 0, 0, 0, -facing_light * dark_alpha);
  }
}

void paint_skirt(cairo_t* cr, double turn) {
  const auto outline = [turn](cairo_t* c) { skirt_path(c, turn); };
  soft_shadow(cr, outline, 1.6, 2.4, 2.0, palette::SHADOW.with_alpha(0.8));
  outline(cr);
  set_lit(cr, CENTRE, CENTRE, SKIRT_RADIUS, palette::SKIRT_LIGHT, palette::SKIRT_DARK);
  cairo_fill(cr);

  cairo_save(cr);
  outline(cr);
  cairo_clip(cr);
  // Each groove has two walls; the one turned towards the light catches it.
  for (int k = 0; k < KNOB_RIDGES; ++k) {
    const double at = turn + 360.0 * k / KNOB_RIDGES;
    const Vec u = radial(at), t = clockwise(at);
    const double leading = facing(0.4 * u.x + t.x, 0.4 * u.y + t.y);
    const double trailing = facing(0.4 * u.x - t.x, 0.4 * u.y - t.y);
    wedge(cr, at - GROOVE_HALF_WIDTH_DEGREES, at, CAP_RADIUS, SKIRT_RADIUS + 1);
    shade(cr, leading, 0.45, 0.6);
    cairo_fill(cr);
    wedge(cr, at, at + GROOVE_HALF_WIDTH_DEGREES, CAP_RADIUS, SKIRT_RADIUS + 1);
    shade(cr, trailing, 0.45, 0.6);
    cairo_fill(cr);
  }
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
    const double c = std::cos(radians(2 * ((from + to) / 2 - light_degrees)));
    wedge(cr, from - 0.05, to + 0.05, 0, CAP_RADIUS + 1);
    if (c >= 0) {
      cairo_set_source_rgba(cr, 1, 1, 1, 0.22 * std::pow(c, 3));
    } else {
      cairo_set_source_rgba(cr, 0, 0, 0, 0.16 * std::pow(-c, 2));
    }
    cairo_fill(cr);
  }
  // Fine turning marks, one ring per device pixel.
  std::uint32_t state = 0x2545F491u;
  const double step = 1 / canvas.scale();
  cairo_set_line_width(cr, step * 0.8);
  for (double r = step; r < CAP_RADIUS; r += step) {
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
  paint_skirt(canvas.cr(), (layer - 1) * KNOB_RIDGE_STEP_DEGREES);
  paint_cap(canvas);
}

}  // namespace quenbury::art
