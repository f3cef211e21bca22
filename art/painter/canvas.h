#pragma once
// Canvas: a Cairo ARGB32 image surface for one picture at one pixel density, drawn in logical
// pixels (the context is pre-scaled), written out as an 8-bit RGBA PNG.

#include <cairo.h>

#include <string>

#include "base/result.h"

namespace quenbury::art {

class Canvas {
 public:
  Canvas(double width, double height, double scale);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  double scale() const { return scale_; }
  double width() const { return width_; }
  double height() const { return height_; }

  quillframe::Status write_png(const std::string& path) const;

 private:
  double width_;
  double height_;
  double scale_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace quenbury::art
