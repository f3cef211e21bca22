/*
 * Manages the lifetime of a Cairo image surface and gives word-level access to its pixels. Both
 * factories turn down non-positive sizes and release a failed surface, so a pixmap they return
 * starts with a working one. A move leaves its source without a surface, and that source's
 * dimensions then read as zero. PixelAccess brackets direct reads and writes between a flush and a
 * dirty mark.
 */
#include "ui/pixmap.h"

#include <cstring>
#include <utility>

namespace quillframe {
namespace {

// Cairo reports failure through an error surface rather than null. It is released here, so the
// caller must not use it after false.
bool usable(cairo_surface_t* surface) {
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return true;
  cairo_surface_destroy(surface);
  return false;
}

}  // namespace

std::optional<Pixmap> Pixmap::create(int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (!usable(surface)) return std::nullopt;
  return Pixmap(surface);
}

std::optional<Pixmap> Pixmap::wrap(unsigned char* data, int width, int height, int stride) {
  // A row of 10 pixels needs at least 40 bytes; with a shorter stride, neighbouring rows would
  // overlap.
  if (width <= 0 || height <= 0 || stride < cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width)) {
    return std::nullopt;
  }
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride);
  if (!usable(surface)) return std::nullopt;
  return Pixmap(surface);
}

Pixmap::Pixmap(Pixmap&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}

Pixmap& Pixmap::operator=(Pixmap&& other) noexcept {
  // Without this test, self-assignment would destroy the surface and keep a dangling pointer to
  // it.
  if (this != &other) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = std::exchange(other.surface_, nullptr);
  }
  return *this;
}

Pixmap::~Pixmap() {
  if (surface_) cairo_surface_destroy(surface_);
}

int Pixmap::width() const { return surface_ ? cairo_image_surface_get_width(surface_) : 0; }
int Pixmap::height() const { return surface_ ? cairo_image_surface_get_height(surface_) : 0; }
int Pixmap::stride() const { return surface_ ? cairo_image_surface_get_stride(surface_) : 0; }

PixelAccess::PixelAccess(const Pixmap& pixmap)
    : surface_(pixmap.surface()),
      width_(pixmap.width()),
      height_(pixmap.height()),
      stride_(pixmap.stride()) {
  cairo_surface_flush(surface_);
  data_ = cairo_image_surface_get_data(surface_);
}

PixelAccess::~PixelAccess() { cairo_surface_mark_dirty(surface_); }

std::uint32_t* PixelAccess::word(int x, int y) const {
  // Rows are stride bytes apart and ARGB32 rows are word-aligned.
  return reinterpret_cast<std::uint32_t*>(data_ + static_cast<std::ptrdiff_t>(y) * stride_) + x;
}

Pixel pixel_at(const Pixmap& pixmap, int x, int y) {
  cairo_surface_flush(pixmap.surface());
  const unsigned char* row =
      cairo_image_surface_get_data(pixmap.surface()) + static_cast<std::ptrdiff_t>(y) * pixmap.stride();
  std::uint32_t word;
  std::memcpy(&word, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof word);
  return unpack_pixel(word);
}

}  // namespace quillframe
