#pragma once
// A transparent pixmap for panel drawing tests, read back at logical points, and a theme of
// opaque, easily told apart colours so that fully covered pixels are exact.

#include <cmath>
#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "editor/panels/theme.h"
#include "ui/geom.h"
#include "ui/pixmap.h"
#include "ui/transform.h"

namespace quillframe::test {

struct Canvas {
  float scale;
  Pixmap pixmap;

  Canvas(Size size, float scale) : scale(scale), pixmap(make(size, scale)) {}

  Transform transform() const { return uniform_transform(scale); }
  // The pixel under a logical point.
  Pixel at(float x, float y) const {
    return pixel_at(pixmap, static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(y * scale)));
  }

 private:
  static Pixmap make(Size size, float scale) {
    std::optional<Pixmap> p = Pixmap::create(static_cast<int>(size.width * scale), static_cast<int>(size.height * scale));
    if (!p) ADD_FAILURE() << "no pixmap";
    return std::move(*p);
  }
};

constexpr Pixel CLEAR{0, 0, 0, 0};

inline Pixel opaque(const ThemeColour& c) { return {c.r, c.g, c.b, 255}; }

// Every slot opaque and different.
inline Theme vivid_theme() {
  Theme t;
  t[Theme::BACKGROUND] = {10, 10, 10, 255};
  t[Theme::OUTLINE] = {255, 0, 255, 255};
  t[Theme::TEXT] = {0, 255, 0, 255};
  t[Theme::DIM_TEXT] = {0, 0, 255, 255};
  t[Theme::MUTED] = {120, 0, 120, 255};
  t[Theme::HOVER] = {60, 60, 60, 255};
  t[Theme::ACCENT] = {255, 0, 0, 255};
  t[Theme::ERROR] = {255, 128, 0, 255};
  t[Theme::TRACK] = {30, 90, 30, 255};
  t[Theme::THUMB] = {0, 200, 200, 255};
  return t;
}

}  // namespace quillframe::test
