/*
 * Paints one picture of a round push button, dark or lit, from back to front: shadow, bezel,
 * recess, lens, glow and glint. Layer 1 is the lit picture and any other layer the dark one. Both
 * use the same circles around the middle of the picture, so swapping them changes the light and
 * not the shape. Later steps cover earlier ones, so their order matters.
 */
#include "palette.h"
#include "shading.h"
#include "sprites.h"

namespace quenbury::art {
namespace {

constexpr double CENTRE = BUTTON_SIZE / 2;
constexpr double BEZEL_RADIUS = 12.2;
constexpr double LENS_RADIUS = 8.4;

void set_radial(cairo_t* cr, double fx, double fy, double inner, double cx, double cy, double outer,
                const Colour& from, const Colour& to) {
  cairo_pattern_t* pattern = cairo_pattern_create_radial(fx, fy, inner, cx, cy, outer);
  cairo_pattern_add_color_stop_rgba(pattern, 0, from.r, from.g, from.b, from.a);
  cairo_pattern_add_color_stop_rgba(pattern, 1, to.r, to.g, to.b, to.a);
  cairo_set_source(cr, pattern);
  // The context holds its own reference to the pattern, so ours can go at once.
  cairo_pattern_destroy(pattern);
}

}  // namespace

void paint_button(const Canvas& canvas, int layer) {
  cairo_t* cr = canvas.cr();
  const bool lit = layer == 1;
  // Filling consumes the path, so each outline is kept as a function that can trace it again, here
  // and inside the shadow helpers.
  const auto bezel = [](cairo_t* c) { circle(c, CENTRE, CENTRE, BEZEL_RADIUS); };
  const auto lens = [](cairo_t* c) { circle(c, CENTRE, CENTRE, LENS_RADIUS); };

  soft_shadow(cr, bezel, 0.9, 1.4, 1.3, palette::SHADOW.with_alpha(0.85));
  bezel(cr);
  set_lit(cr, CENTRE, CENTRE, BEZEL_RADIUS, palette::BEZEL_LIGHT, palette::BEZEL_DARK);
  cairo_fill(cr);
  circle(cr, CENTRE, CENTRE, BEZEL_RADIUS - 0.5);
  cairo_set_line_width(cr, 0.9);
  set_lit(cr, CENTRE, CENTRE, BEZEL_RADIUS, rgb(255, 255, 255).with_alpha(0.45), rgb(0, 0, 0).with_alpha(0.5));
  cairo_stroke(cr);

  // The lens sits a little below the bezel's face.
  circle(cr, CENTRE, CENTRE, LENS_RADIUS + 0.9);
  // Dark comes first and light second, the reverse of the bezel, which makes the ring read as
  // sunk.
  set_lit(cr, CENTRE, CENTRE, LENS_RADIUS + 0.9, rgb(0, 0, 0).with_alpha(0.7), rgb(255, 255, 255).with_alpha(0.18));
  cairo_fill(cr);

  lens(cr);
  if (lit) {
    set_radial(cr, CENTRE - 1.5, CENTRE - 2, 0.5, CENTRE, CENTRE, LENS_RADIUS, palette::LENS_LIT, palette::LENS_LIT_DEEP);
  } else {
    set_radial(cr, CENTRE - 1.5, CENTRE - 2, 0.5, CENTRE, CENTRE, LENS_RADIUS, palette::LENS_OFF, palette::LENS_OFF_DEEP);
  }
  cairo_fill(cr);
  inner_shadow(cr, lens, 0.8, 1.2, 1.2, palette::SHADOW.with_alpha(lit ? 0.35 : 0.7));

  if (lit) {
    // Light spilling out over the bezel.
    cairo_save(cr);
    // Adding brightens what is already there instead of covering it. The restore below brings back
    // the normal operator for the glint.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    circle(cr, CENTRE, CENTRE, CENTRE);
    // The glow reaches zero exactly at the edge of the filled circle, so no rim shows.
    set_radial(cr, CENTRE, CENTRE, LENS_RADIUS * 0.6, CENTRE, CENTRE, CENTRE, palette::GLOW.with_alpha(0.45),
               palette::GLOW.with_alpha(0));
    cairo_fill(cr);
    cairo_restore(cr);
  }

  // The glint of the light on the curved lens.
  cairo_save(cr);
  cairo_translate(cr, CENTRE - 3, CENTRE - 3.6);
  cairo_rotate(cr, -0.6);
  cairo_scale(cr, 1, 0.55);
  circle(cr, 0, 0, 3.2);
  // Path points are fixed when they are added, so the tilted ellipse survives the restore, while
  // the gradient set next is laid out in plain, unsquashed coordinates.
  cairo_restore(cr);
  set_radial(cr, CENTRE - 3, CENTRE - 3.6, 0, CENTRE - 3, CENTRE - 3.6, 3.4, rgb(255, 255, 255).with_alpha(lit ? 0.75 : 0.4),
             rgb(255, 255, 255).with_alpha(0));
  cairo_fill(cr);
}

}  // namespace quenbury::art
