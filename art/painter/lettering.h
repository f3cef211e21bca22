#pragma once
// Lettering: the panel's silkscreen type, set in the embedded Jost Medium with the font's own
// kerning (HarfBuzz) and drawn through cairo-ft, unhinted so every density gets the same shapes.

#include <cairo.h>

#include <string_view>

#include "palette.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace quenbury::art {

enum class Align { Left, Centre, Right };

struct TextStyle {
  double size;      // em size in logical pixels
  double tracking;  // extra space after each letter but the last, logical pixels
  Colour colour;
};

class Lettering {
 public:
  Lettering();
  ~Lettering();
  Lettering(const Lettering&) = delete;
  Lettering& operator=(const Lettering&) = delete;

  double width(std::string_view text, const TextStyle& style) const;
  // Draws text on the baseline y; x is its left edge, centre or right edge as aligned.
  void draw(cairo_t* cr, std::string_view text, double x, double y, const TextStyle& style,
            Align align = Align::Left) const;

 private:
  FT_LibraryRec_* library_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
  cairo_font_face_t* cairo_face_ = nullptr;
  hb_font_t* shaper_ = nullptr;
};

}  // namespace quenbury::art
