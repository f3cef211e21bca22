#pragma once
// Pixmaps for drawing tests: solid pixmaps, filling, and comparing two pixmaps pixel by pixel.

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "ui/geom.h"
#include "ui/pixmap.h"

namespace quillframe::test {

inline Pixmap solid_pixmap(int width, int height, Pixel colour) {
  std::optional<Pixmap> pixmap = Pixmap::create(width, height);
  if (!pixmap) ADD_FAILURE() << "no pixmap of " << width << " x " << height;
  PixelAccess pixels(*pixmap);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.set(x, y, colour);
  }
  return std::move(*pixmap);
}

// Whether pixel (x, y) lies in r.
inline bool inside(const PixelRect& r, int x, int y) {
  return x >= r.x && x < r.right() && y >= r.y && y < r.bottom();
}

}  // namespace quillframe::test
