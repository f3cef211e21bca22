/*
 * Paints the whole faceplate, except the controls themselves, onto one canvas. The bare panel
 * comes first, because it covers the canvas and its brushing alters every pixel; screws, grooves,
 * section titles, the surroundings of each control and the brand then go on top. Positions come
 * from the tables of the panel layout, so moving a control there moves its scale, well and legends
 * too. Depth is suggested throughout by light from the top left: raised parts are bright on that
 * side, sunk parts dark.
 */
#include "faceplate.h"

#include <cmath>
#include <numbers>

#include "brushed.h"
#include "panel_layout.h"
#include "shading.h"

namespace quenbury::art {
namespace {

constexpr TextStyle NAME_STYLE{25, 3.2, palette::INK};
constexpr TextStyle MAKER_STYLE{12.5, 0.9, palette::ACCENT};
constexpr TextStyle SECTION_STYLE{8.5, 2.4, palette::INK_MUTED};
constexpr TextStyle LABEL_STYLE{10.5, 1.5, palette::INK};

// Streaks 40 logical pixels long that shift a channel by at most 5.5 levels before rounding. The
// fixed seed keeps the grain the same from run to run.
constexpr Brushing PANEL_BRUSHING{40, 5.5, 0x0B5E7u};

// The knob scale: 270 degrees, from bottom left through the top to bottom right.
constexpr double SWEEP_DEGREES = 270;
// Eleven ticks leave ten gaps of 27 degrees. The count must stay odd for one tick to point
// straight up.
constexpr int SCALE_TICKS = 11;
// Ticks grow outwards from here: minor ones are 2 long, major ones 3.5.
constexpr double TICK_INNER = 35;
constexpr double TICK_OUTER_MAJOR = KNOB_SCALE_REACH;
constexpr double TICK_OUTER_MINOR = 37;
constexpr double LEGEND_RADIUS = 38;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// A point at `radius` from the centre, at `degrees` clockwise from straight up.
struct Point {
  double x, y;
};
// The cosine is subtracted because y grows downwards: 0 degrees gives (cx, cy - radius) and 90
// degrees gives (cx + radius, cy).
Point polar(double cx, double cy, double radius, double degrees) {
  return {cx + radius * std::sin(radians(degrees)), cy - radius * std::cos(radians(degrees))};
}

void paint_panel(const Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  set_linear(cr, 0, 0, 0, FACEPLATE_HEIGHT, palette::PANEL_TOP, palette::PANEL_BOTTOM);
  cairo_paint(cr);
  // A broad sheen where the light falls, fading towards the far end.
  set_linear(cr, 0, 0, FACEPLATE_WIDTH * 0.6, FACEPLATE_HEIGHT * 2, rgb(255, 255, 255).with_alpha(0.05),
             rgb(255, 255, 255).with_alpha(0));
  cairo_paint(cr);
  // The brushing works on every pixel of the surface and needs it opaque, so it follows the full
  // paints. It comes before the edges and all the print, which would otherwise be streaked too.
  brush(canvas.surface(), canvas.scale(), PANEL_BRUSHING);

  // The plate's edges: lit along the top and left, in shade along the bottom and right.
  cairo_set_line_width(cr, 1);
  set_colour(cr, palette::PANEL_EDGE_LIGHT.with_alpha(0.8));
  // Centred half a unit inside, a line one unit wide fills exactly the outermost logical pixel;
  // centred on 0, half of it would fall outside the picture.
  cairo_move_to(cr, 0, 0.5);
  cairo_line_to(cr, FACEPLATE_WIDTH, 0.5);
  cairo_move_to(cr, 0.5, 0);
  cairo_line_to(cr, 0.5, FACEPLATE_HEIGHT);
  cairo_stroke(cr);
  // Stroked after the light edges, so the shade lies on top where they meet, at the top right and
  // bottom left corners.
  set_colour(cr, palette::PANEL_EDGE_DARK);
  cairo_move_to(cr, 0, FACEPLATE_HEIGHT - 0.5);
  cairo_line_to(cr, FACEPLATE_WIDTH, FACEPLATE_HEIGHT - 0.5);
  cairo_move_to(cr, FACEPLATE_WIDTH - 0.5, 0);
  cairo_line_to(cr, FACEPLATE_WIDTH - 0.5, FACEPLATE_HEIGHT);
  cairo_stroke(cr);
}

// A dark line with a light copy one unit down and to the right, so that it reads as a cut whose
// far wall catches the light.
void paint_groove(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_set_line_width(cr, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  set_colour(cr, palette::GROOVE_DARK);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
  set_colour(cr, palette::GROOVE_LIGHT);
  cairo_move_to(cr, x0 + 1, y0 + 1);
  cairo_line_to(cr, x1 + 1, y1 + 1);
  cairo_stroke(cr);
}

void paint_screw(cairo_t* cr, const Box& box) {
  const double cx = box.cx(), cy = box.cy(), r = box.w / 2;
  soft_shadow(cr, [&](cairo_t* c) { circle(c, cx, cy, r); }, 0.8, 1.2, 1.2, palette::SHADOW.with_alpha(0.7));
  circle(cr, cx, cy, r);
  set_lit(cr, cx, cy, r, palette::CHROME_MID, palette::CHROME_DARK);
  cairo_fill(cr);
  circle(cr, cx, cy, r - 0.6);
  cairo_set_line_width(cr, 0.8);
  set_lit(cr, cx, cy, r, rgb(255, 255, 255).with_alpha(0.5), rgb(0, 0, 0).with_alpha(0.4));
  cairo_stroke(cr);
  // A cross recess, turned as it happened to be tightened.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The two angles are 90 degrees apart, and each stroke runs through the centre to the opposite
  // side, which makes the cross.
  for (double degrees : {28.0, 118.0}) {
    const Point a = polar(cx, cy, r * 0.62, degrees), b = polar(cx, cy, r * 0.62, degrees + 180);
    cairo_set_line_width(cr, 1.5);
    set_colour(cr, rgb(14, 14, 16));
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.5);
    set_colour(cr, rgb(255, 255, 255).with_alpha(0.35));
    // A thin light line, shifted down and right, marks the wall of the slot that faces the light.
    cairo_move_to(cr, a.x + 0.7, a.y + 0.7);
    cairo_line_to(cr, b.x + 0.7, b.y + 0.7);
    cairo_stroke(cr);
  }
}

void paint_section(cairo_t* cr, const Lettering& lettering, const Section& section) {
  const double centre = (section.left + section.right) / 2;
  const double half = lettering.width(section.title, SECTION_STYLE) / 2;
  lettering.draw(cr, section.title, centre, SECTION_BASELINE, SECTION_STYLE, Align::Centre);
  // Raised from the baseline so that the rules run level with the letters' bodies, not under them.
  const double y = SECTION_BASELINE - 3.5;
  cairo_set_line_width(cr, 1);
  set_colour(cr, palette::INK_FAINT);
  cairo_move_to(cr, section.left, y);
  cairo_line_to(cr, centre - half - 8, y);
  cairo_move_to(cr, centre + half + 8, y);
  cairo_line_to(cr, section.right, y);
  cairo_stroke(cr);
}

void paint_knob_surround(cairo_t* cr, const Lettering& lettering, const PanelControl& control) {
  const double cx = control.box.cx(), cy = control.box.cy();
  // The shallow well the knob sits in.
  soft_shadow(cr, [&](cairo_t* c) { circle(c, cx, cy, 31); }, 0, 0, 2.5, palette::SHADOW.with_alpha(0.35));

  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < SCALE_TICKS; ++i) {
    // Ticks 0, 5 and 10 stand at -135, 0 and 135 degrees; these are the three major ones.
    const double degrees = -SWEEP_DEGREES / 2 + SWEEP_DEGREES * i / (SCALE_TICKS - 1);
    const bool major = i == 0 || i == SCALE_TICKS - 1 || i == SCALE_TICKS / 2;
    const Point a = polar(cx, cy, TICK_INNER, degrees);
    const Point b = polar(cx, cy, major ? TICK_OUTER_MAJOR : TICK_OUTER_MINOR, degrees);
    cairo_set_line_width(cr, major ? 1.4 : 1.0);
    set_colour(cr, major ? palette::INK.with_alpha(0.85) : palette::INK_MUTED.with_alpha(0.8));
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_stroke(cr);
  }
  const Point low = polar(cx, cy, LEGEND_RADIUS, -SWEEP_DEGREES / 2);
  const Point high = polar(cx, cy, LEGEND_RADIUS, SWEEP_DEGREES / 2);
  // Each legend is aligned to grow away from the knob, so a longer word does not run into the
  // scale. The 8 is added because y is the text's baseline, which has to lie below the tick's end.
  lettering.draw(cr, control.low, low.x - 1, low.y + 8, LEGEND_STYLE, Align::Right);
  lettering.draw(cr, control.high, high.x + 1, high.y + 8, LEGEND_STYLE, Align::Left);
}

void paint_button_surround(cairo_t* cr, const PanelControl& control) {
  const double cx = control.box.cx(), cy = control.box.cy();
  const auto well = [&](cairo_t* c) { circle(c, cx, cy, 14.5); };
  well(cr);
  set_colour(cr, rgb(16, 16, 18));
  cairo_fill(cr);
  // The fill has used up the path, so the well is passed as a function for the shadow to trace
  // again.
  inner_shadow(cr, well, 1, 1.5, 1.5, palette::SHADOW.with_alpha(0.9));
  // The lip of the hole: lit on the far side from the light.
  circle(cr, cx, cy, 15);
  cairo_set_line_width(cr, 1);
  set_lit(cr, cx, cy, 15, rgb(0, 0, 0).with_alpha(0.6), rgb(255, 255, 255).with_alpha(0.22));
  cairo_stroke(cr);
}

// The high legend goes at the lever's upper position and the low one at its lower position. Only a
// lever with a middle legend gets a third one, to the right of its washer.
void paint_lever_surround(cairo_t* cr, const Lettering& lettering, const PanelControl& control) {
  const double cx = control.box.cx();
  lettering.draw(cr, control.high, cx, LEVER_UP_BASELINE, LEGEND_STYLE, Align::Centre);
  lettering.draw(cr, control.low, cx, LEVER_DOWN_BASELINE, LEGEND_STYLE, Align::Centre);
  if (!control.middle.empty()) {
    // The baseline lies 3 below the box's centre so that the small letters look level with it.
    lettering.draw(cr, control.middle, middle_legend_left(control), control.box.cy() + 3, LEGEND_STYLE, Align::Left);
  }
}

void paint_window(cairo_t* cr, const PanelControl& control) {
  const Box& screen = control.box;
  // The frame grows outwards from the control's box, and the glass fills the box exactly: a screen
  // 100 wide gets a frame 112 wide.
  constexpr double FRAME = 6;
  const auto bezel = [&](cairo_t* c) {
    rounded_rect(c, screen.x - FRAME, screen.y - FRAME, screen.w + 2 * FRAME, screen.h + 2 * FRAME, 6);
  };
  const auto glass = [&](cairo_t* c) { rounded_rect(c, screen.x, screen.y, screen.w, screen.h, 2); };

  // The frame is sunk into the plate: shaded inside along the top and left edge.
  bezel(cr);
  set_linear(cr, 0, screen.y - FRAME, 0, screen.bottom() + FRAME, rgb(22, 22, 25), palette::WINDOW_BEZEL);
  cairo_fill(cr);
  inner_shadow(cr, bezel, 1.2, 1.8, 2, palette::SHADOW.with_alpha(0.85));
  bezel(cr);
  cairo_set_line_width(cr, 1);
  // This gradient runs from corner to corner, dark at the top left and light at the bottom right,
  // so one stroke gives the frame both its shaded and its lit edge.
  set_linear(cr, screen.x, screen.y, screen.right(), screen.bottom(), rgb(0, 0, 0).with_alpha(0.5),
             rgb(255, 255, 255).with_alpha(0.2));
  cairo_stroke(cr);

  glass(cr);
  set_colour(cr, palette::WINDOW_SCREEN);
  cairo_fill(cr);
  inner_shadow(cr, glass, 1.5, 2, 3, palette::WINDOW_SCREEN_SHADE.with_alpha(0.9));
}

void paint_brand(cairo_t* cr, const Lettering& lettering) {
  lettering.draw(cr, "QUENBURY", BRAND_X, NAME_BASELINE, NAME_STYLE);
  // Measured in the style it was drawn in. The width leaves out spacing after the last letter, so
  // the underline ends with the word.
  const double width = lettering.width("QUENBURY", NAME_STYLE);
  cairo_set_line_width(cr, 1.2);
  set_colour(cr, palette::ACCENT.with_alpha(0.9));
  cairo_move_to(cr, BRAND_X + 1, NAME_BASELINE + 7);
  cairo_line_to(cr, BRAND_X + width, NAME_BASELINE + 7);
  cairo_stroke(cr);
  lettering.draw(cr, "Ostrel Labs", BRAND_X + 1, MAKER_BASELINE, MAKER_STYLE);
}

}  // namespace

void paint_faceplate(const Canvas& canvas, const Lettering& lettering) {
  cairo_t* cr = canvas.cr();
  paint_panel(canvas);
  for (const Box& screw : SCREWS) paint_screw(cr, screw);
  for (double x : DIVIDERS) paint_groove(cr, x, DIVIDER_TOP, x, DIVIDER_BOTTOM);
  for (const Section& section : SECTIONS) paint_section(cr, lettering, section);
  // Each kind of control needs different surroundings, but all labels share one baseline, so they
  // line up across the panel whatever the height of the control. An empty label is skipped.
  for (const PanelControl& control : CONTROLS) {
    switch (control.part) {
      case Part::Knob: paint_knob_surround(cr, lettering, control); break;
      case Part::Button: paint_button_surround(cr, control); break;
      case Part::Lever: paint_lever_surround(cr, lettering, control); break;
      case Part::Window: paint_window(cr, control); break;
    }
    if (!control.label.empty()) {
      lettering.draw(cr, control.label, control.box.cx(), LABEL_BASELINE, LABEL_STYLE, Align::Centre);
    }
  }
  paint_brand(cr, lettering);
}

}  // namespace quenbury::art
