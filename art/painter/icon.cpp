// The program's icon: one of the faceplate's knobs, turned two thirds up its amber scale, on a
// rounded square of the panel's charcoal.

#include <numbers>

#include "palette.h"
#include "shading.h"
#include "sprites.h"

namespace quenbury::art {
namespace {

constexpr double SIDE = ICON_SIZE;
constexpr double CENTRE = SIDE / 2;
constexpr double KNOB_SCALE = 0.74;
constexpr double SCALE_RADIUS = 28;
// Cairo's angles run clockwise from the right: the scale spans 270 degrees, open at the bottom.
constexpr double SCALE_FROM = 135;
constexpr double SCALE_TO = 405;
constexpr double POINTER_AT = 330;  // two o'clock

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

void paint_icon(const Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  rounded_rect(cr, 1, 1, SIDE - 2, SIDE - 2, 12);
  cairo_pattern_t* panel = cairo_pattern_create_linear(0, 0, 0, SIDE);
  cairo_pattern_add_color_stop_rgb(panel, 0, palette::PANEL_TOP.r, palette::PANEL_TOP.g, palette::PANEL_TOP.b);
  cairo_pattern_add_color_stop_rgb(panel, 1, palette::PANEL_BOTTOM.r, palette::PANEL_BOTTOM.g, palette::PANEL_BOTTOM.b);
  cairo_set_source(cr, panel);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(panel);
  cairo_set_line_width(cr, 1);
  set_colour(cr, palette::PANEL_EDGE_DARK);
  cairo_stroke(cr);

  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 3.2);
  set_colour(cr, palette::INK_FAINT);
  cairo_arc(cr, CENTRE, CENTRE, SCALE_RADIUS, radians(SCALE_FROM), radians(SCALE_TO));
  cairo_stroke(cr);
  set_colour(cr, palette::ACCENT);
  cairo_arc(cr, CENTRE, CENTRE, SCALE_RADIUS, radians(SCALE_FROM), radians(POINTER_AT));
  cairo_stroke(cr);

  // The knob's own pictures, drawn smaller about the middle; the pointer turned as the editor
  // turns it.
  cairo_save(cr);
  cairo_translate(cr, CENTRE, CENTRE);
  cairo_scale(cr, KNOB_SCALE, KNOB_SCALE);
  cairo_translate(cr, -KNOB_SIZE / 2, -KNOB_SIZE / 2);
  paint_knob(canvas, 1);
  cairo_translate(cr, KNOB_SIZE / 2, KNOB_SIZE / 2);
  cairo_rotate(cr, radians(POINTER_AT + 90));
  cairo_translate(cr, -KNOB_SIZE / 2, -KNOB_SIZE / 2);
  paint_knob(canvas, 0);
  cairo_restore(cr);
}

}  // namespace quenbury::art
