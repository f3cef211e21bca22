#pragma once
// Geometry of the faceplate: points, sizes and rectangles in logical pixels (32-bit floats,
// origin top left, y down) and rectangles in physical pixels (signed 32-bit integers).

#include <cstdint>

namespace quillframe {

struct Point {
  float x = 0;
  float y = 0;
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

// A movement: pointer travel between two points, or a wheel's turn in lines.
struct Offset {
  float dx = 0;
  float dy = 0;
  friend constexpr bool operator==(const Offset&, const Offset&) = default;
};

constexpr Offset operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

struct Size {
  float width = 0;
  float height = 0;
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

// Physical pixels: damage, clipping and copying. Width and height are never negative.
struct PixelRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  // Edges in 64 bits so that x + width never overflows.
  constexpr std::int64_t right() const { return std::int64_t{x} + width; }
  constexpr std::int64_t bottom() const { return std::int64_t{y} + height; }
  constexpr bool is_empty() const { return width <= 0 || height <= 0; }

  friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The overlap of two rects; empty (width or height 0) when they do not overlap.
PixelRect intersection(const PixelRect& a, const PixelRect& b);
bool intersects(const PixelRect& a, const PixelRect& b);
// Whether every pixel of inner lies in outer (an empty inner is contained nowhere).
bool contains(const PixelRect& outer, const PixelRect& inner);

// Logical pixels: where a control is drawn and hit.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  // Half-open: the left and top edges are inside, the right and bottom edges are not.
  constexpr bool contains(Point p) const {
    return x <= p.x && p.x < x + width && y <= p.y && p.y < y + height;
  }

  // Rounds outwards, so the physical rect covers every pixel the logical one touches;
  // coordinates saturate at the 32-bit range and NaN becomes 0.
  PixelRect to_physical(float scale) const;

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace quillframe
