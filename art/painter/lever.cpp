/*
 * Draws a chrome lever switch into its square image, in logical pixels around one shared centre.
 * paint_lever takes the cairo context from the canvas, lays down the washer, nut and bushing,
 * which are the same for each position, then adds the lever as thrown or centred. Painting runs
 * back to front, with a part's shadow put down before the part, so it darkens what lies below and
 * not the part itself. The context carries the current path and source from the helpers to the
 * fill or stroke that uses them.
 */
#include <cmath>
#include <numbers>

#include "palette.h"
#include "shading.h"
#include "sprites.h"

namespace quenbury::art {
namespace {

constexpr double CENTRE = LEVER_SIZE / 2;
constexpr double WASHER_RADIUS = LEVER_WASHER_RADIUS;
// Both nut radii run from the centre to a corner; the flats lie nearer, at 9.6 x cos 30 = 8.3 for
// the outer one.
constexpr double NUT_RADIUS = 9.6;      // across the corners
constexpr double NUT_FACE_RADIUS = 7.4;
constexpr double BUSHING_RADIUS = 4.6;
constexpr double LEVER_REACH = 15.5;    // from the pivot to the centre of the ball
constexpr double BASE_HALF_WIDTH = 2.7;
constexpr double TIP_HALF_WIDTH = 1.9;
constexpr double BALL_RADIUS = 3.6;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// Corners lie at 0, 60 and so on to 300 degrees, so two point left and right, and the top and
// bottom edges are level. With no current point after cairo_new_sub_path, the first cairo_line_to
// acts as a move.
void hexagon(cairo_t* cr, double radius) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 6; ++i) {
    const double a = radians(60.0 * i);
    cairo_line_to(cr, CENTRE + radius * std::cos(a), CENTRE + radius * std::sin(a));
  }
  cairo_close_path(cr);
}

void paint_mount(cairo_t* cr) {
  const auto washer = [](cairo_t* c) { circle(c, CENTRE, CENTRE, WASHER_RADIUS); };
  soft_shadow(cr, washer, 0.9, 1.4, 1.4, palette::SHADOW.with_alpha(0.8));
  // soft_shadow traces the shape in a context of its own, so cr still needs the path added here.
  washer(cr);
  set_lit(cr, CENTRE, CENTRE, WASHER_RADIUS, palette::WASHER_LIGHT, palette::WASHER_DARK);
  cairo_fill(cr);
  circle(cr, CENTRE, CENTRE, WASHER_RADIUS - 0.5);
  cairo_set_line_width(cr, 0.8);
  set_lit(cr, CENTRE, CENTRE, WASHER_RADIUS, rgb(255, 255, 255).with_alpha(0.35), rgb(0, 0, 0).with_alpha(0.5));
  cairo_stroke(cr);

  // The nut: a flat top face and six bevelled flanks, each lit by how it faces the light.
  soft_shadow(cr, [](cairo_t* c) { hexagon(c, NUT_RADIUS); }, 0.6, 0.9, 0.9, palette::SHADOW.with_alpha(0.7));
  for (int i = 0; i < 6; ++i) {
    const double a0 = radians(60.0 * i), a1 = radians(60.0 * (i + 1)), mid = (a0 + a1) / 2;
    cairo_move_to(cr, CENTRE + NUT_RADIUS * std::cos(a0), CENTRE + NUT_RADIUS * std::sin(a0));
    cairo_line_to(cr, CENTRE + NUT_RADIUS * std::cos(a1), CENTRE + NUT_RADIUS * std::sin(a1));
    cairo_line_to(cr, CENTRE + NUT_FACE_RADIUS * std::cos(a1), CENTRE + NUT_FACE_RADIUS * std::sin(a1));
    cairo_line_to(cr, CENTRE + NUT_FACE_RADIUS * std::cos(a0), CENTRE + NUT_FACE_RADIUS * std::sin(a0));
    cairo_close_path(cr);
    // The flank's outward normal points along its middle angle. The top flank has mid = 270
    // degrees, normal (0, -1), facing 0.83 and t 0.92, close to CHROME_LIGHT; the bottom one gets
    // t 0.08, close to CHROME_DARK.
    const double f = facing(std::cos(mid), std::sin(mid));
    const double t = (f + 1) / 2;
    set_colour(cr, {palette::CHROME_DARK.r + (palette::CHROME_LIGHT.r - palette::CHROME_DARK.r) * t,
                    palette::CHROME_DARK.g + (palette::CHROME_LIGHT.g - palette::CHROME_DARK.g) * t,
                    palette::CHROME_DARK.b + (palette::CHROME_LIGHT.b - palette::CHROME_DARK.b) * t, 1});
    cairo_fill(cr);
  }
  hexagon(cr, NUT_FACE_RADIUS);
  set_lit(cr, CENTRE, CENTRE, NUT_FACE_RADIUS, palette::CHROME_LIGHT, palette::CHROME_MID);
  cairo_fill(cr);

  // The threaded bushing the lever comes out of.
  circle(cr, CENTRE, CENTRE, BUSHING_RADIUS);
  set_lit(cr, CENTRE, CENTRE, BUSHING_RADIUS, palette::CHROME_MID, palette::CHROME_DARK);
  cairo_fill(cr);
  cairo_set_line_width(cr, 0.4);
  // Rings fall at radii 4.0 and 3.3; the loop ends before 2.6, the edge of the dark hole filled
  // next.
  for (double r = BUSHING_RADIUS - 0.6; r > 2.6; r -= 0.7) {
    circle(cr, CENTRE, CENTRE, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_stroke(cr);
  }
  circle(cr, CENTRE, CENTRE, 2.6);
  set_colour(cr, rgb(8, 8, 9));
  cairo_fill(cr);
}

void set_ball(cairo_t* cr, double cx, double cy, double r) {
  // The gradient starts from a small circle moved 0.45 r towards the light. As LIGHT has length 1,
  // that circle reaches 0.55 r from the centre at most, so it stays inside the ball and the
  // colours cover the whole disc.
  cairo_pattern_t* pattern = cairo_pattern_create_radial(cx + LIGHT.x * r * 0.45, cy + LIGHT.y * r * 0.45, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(pattern, 0, palette::CHROME_LIGHT.r, palette::CHROME_LIGHT.g, palette::CHROME_LIGHT.b);
  cairo_pattern_add_color_stop_rgb(pattern, 0.55, palette::CHROME_MID.r, palette::CHROME_MID.g, palette::CHROME_MID.b);
  cairo_pattern_add_color_stop_rgb(pattern, 1, palette::CHROME_DARK.r, palette::CHROME_DARK.g, palette::CHROME_DARK.b);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
}

// A round bar across x0..x1: light along its left side, a bright line, dark on the right.
void set_bar(cairo_t* cr, double x0, double x1) {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, 0, x1, 0);
  cairo_pattern_add_color_stop_rgb(pattern, 0, palette::CHROME_MID.r, palette::CHROME_MID.g, palette::CHROME_MID.b);
  cairo_pattern_add_color_stop_rgb(pattern, 0.3, palette::CHROME_LIGHT.r, palette::CHROME_LIGHT.g, palette::CHROME_LIGHT.b);
  cairo_pattern_add_color_stop_rgb(pattern, 0.65, palette::CHROME_MID.r, palette::CHROME_MID.g, palette::CHROME_MID.b);
  cairo_pattern_add_color_stop_rgb(pattern, 1, palette::CHROME_DARK.r, palette::CHROME_DARK.g, palette::CHROME_DARK.b);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
}

// The bat thrown up (direction -1) or down (+1): a tapered bar from the pivot to a ball.
void paint_thrown(cairo_t* cr, double direction) {
  const double tip = CENTRE + direction * LEVER_REACH;
  const auto bar = [=](cairo_t* c) {
    cairo_move_to(c, CENTRE - BASE_HALF_WIDTH, CENTRE);
    cairo_line_to(c, CENTRE - TIP_HALF_WIDTH, tip);
    cairo_line_to(c, CENTRE + TIP_HALF_WIDTH, tip);
    cairo_line_to(c, CENTRE + BASE_HALF_WIDTH, CENTRE);
    cairo_close_path(c);
  };
  const auto ball = [=](cairo_t* c) { circle(c, CENTRE, tip, BALL_RADIUS); };
  // The lever stands off the panel: the farther from the pivot, the longer its shadow.
  soft_shadow(cr, bar, 1.2, 1.8, 1.2, palette::SHADOW.with_alpha(0.55));
  soft_shadow(cr, ball, 1.7, 2.5, 1.3, palette::SHADOW.with_alpha(0.6));
  // Both shadows are down before any of the bat, so neither darkens it. This disc rounds off the
  // bar's flat end at the pivot, and sharing the bar's gradient leaves no seam.
  circle(cr, CENTRE, CENTRE, BASE_HALF_WIDTH);
  set_bar(cr, CENTRE - BASE_HALF_WIDTH, CENTRE + BASE_HALF_WIDTH);
  cairo_fill(cr);
  bar(cr);
  set_bar(cr, CENTRE - BASE_HALF_WIDTH, CENTRE + BASE_HALF_WIDTH);
  cairo_fill(cr);
  // Painted last to cover the bar's square tip, 3.8 wide against the ball's 7.2.
  ball(cr);
  set_ball(cr, CENTRE, tip, BALL_RADIUS);
  cairo_fill(cr);
}

// The bat straight out towards the player: its ball, nearer and so larger, hides the bar.
void paint_centred(cairo_t* cr) {
  // At 4.5 the ball covers the dark hole and both thread rings, leaving a 0.1 rim of the bushing
  // in view.
  constexpr double NEAR_BALL_RADIUS = BALL_RADIUS + 0.9;
  const auto ball = [](cairo_t* c) { circle(c, CENTRE, CENTRE, NEAR_BALL_RADIUS); };
  soft_shadow(cr, ball, 2.6, 3.9, 1.8, palette::SHADOW.with_alpha(0.6));
  ball(cr);
  set_ball(cr, CENTRE, CENTRE, NEAR_BALL_RADIUS);
  cairo_fill(cr);
}

}  // namespace

void paint_lever(const Canvas& canvas, LeverPosition position) {
  cairo_t* cr = canvas.cr();
  paint_mount(cr);
  switch (position) {
    case LeverPosition::Down: paint_thrown(cr, +1); break;
    case LeverPosition::Middle: paint_centred(cr); break;
    case LeverPosition::Up: paint_thrown(cr, -1); break;
  }
}

}  // namespace quenbury::art
