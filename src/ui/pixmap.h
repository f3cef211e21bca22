#pragma once
// Pixmap: a Cairo ARGB32 image surface (premultiplied, one 32-bit word per pixel), owned or
// wrapped over someone else's buffer. Pixel: one pixel's premultiplied channels by name, so
// code never depends on the byte order of the word.

#include <cairo.h>

#include <cstdint>
#include <optional>

namespace quillframe {

// Premultiplied 8-bit channels of one pixel.
struct Pixel {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
  friend constexpr bool operator==(const Pixel&, const Pixel&) = default;
};

// An ARGB32 word holds alpha in the top byte, then red, green and blue.
constexpr Pixel unpack_pixel(std::uint32_t word) {
  return {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
          static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 24)};
}
constexpr std::uint32_t pack_pixel(Pixel p) {
  return std::uint32_t{p.a} << 24 | std::uint32_t{p.r} << 16 | std::uint32_t{p.g} << 8 | p.b;
}

class Pixmap {
 public:
  Pixmap() = default;  // no surface
  // A new transparent pixmap; nothing when Cairo cannot make it (a size beyond its limits or
  // exhausted memory).
  static std::optional<Pixmap> create(int width, int height);
  // A pixmap over a caller's buffer of height rows of stride bytes, which must outlive it;
  // the stride must suit ARGB32 (cairo_format_stride_for_width).
  static std::optional<Pixmap> wrap(unsigned char* data, int width, int height, int stride);

  Pixmap(Pixmap&& other) noexcept;
  Pixmap& operator=(Pixmap&& other) noexcept;
  Pixmap(const Pixmap&) = delete;
  Pixmap& operator=(const Pixmap&) = delete;
  ~Pixmap();

  cairo_surface_t* surface() const { return surface_; }
  int width() const;
  int height() const;
  int stride() const;  // bytes per row

 private:
  explicit Pixmap(cairo_surface_t* surface) : surface_(surface) {}
  cairo_surface_t* surface_ = nullptr;
};

// Direct access to a pixmap's words: flushes Cairo's pending drawing when made and tells Cairo
// the pixels changed when it goes. Coordinates must lie inside the pixmap.
class PixelAccess {
 public:
  explicit PixelAccess(const Pixmap& pixmap);
  PixelAccess(const PixelAccess&) = delete;
  PixelAccess& operator=(const PixelAccess&) = delete;
  ~PixelAccess();

  int width() const { return width_; }
  int height() const { return height_; }
  Pixel get(int x, int y) const { return unpack_pixel(*word(x, y)); }
  void set(int x, int y, Pixel p) { *word(x, y) = pack_pixel(p); }
  // Row y's `width()` words, for loops over many pixels.
  std::uint32_t* row(int y) { return word(0, y); }

 private:
  std::uint32_t* word(int x, int y) const;
  cairo_surface_t* surface_;
  unsigned char* data_;
  int width_;
  int height_;
  int stride_;
};

// One pixel's channels (flushes first); for tests and the odd lookup, not for loops.
Pixel pixel_at(const Pixmap& pixmap, int x, int y);

}  // namespace quillframe
