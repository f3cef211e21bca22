/*
 * Moves 32-bit pixel words between image surfaces and plain buffers, and mixes a saved background
 * into what was drawn over it. Dimming takes two steps: save_pixels before the drawing, then
 * blend_dimmed with the same area and buffer after it. The public functions check their areas,
 * flush cairo before touching raw bytes, and mark a surface dirty once they have written to it, so
 * cairo's view and the memory agree.
 */
#include "ui/pixel_copy.h"

#include <cstring>

#include "base/diagnostic.h"

namespace quillframe {
namespace {

// The two weights add up to 256, so a channel that is equal in both inputs comes out unchanged.
constexpr std::uint32_t DIM_SAVED = 154;
constexpr std::uint32_t DIM_DRAWN = 102;

bool lies_inside(const PixelRect& area, const Pixmap& pixmap) {
  return area.x >= 0 && area.y >= 0 && area.width >= 0 && area.height >= 0 && area.right() <= pixmap.width() &&
         area.bottom() <= pixmap.height();
}

void check_inside(const PixelRect& area, const Pixmap& pixmap) {
  if (!lies_inside(area, pixmap)) stop("a pixel block reaches outside its pixmap");
}

unsigned char* row_at(const Pixmap& pixmap, std::int32_t x, std::int32_t y) {
  // Widened before multiplying, so the byte offset of a large pixmap does not overflow 32 bits.
  return cairo_image_surface_get_data(pixmap.surface()) + static_cast<std::ptrdiff_t>(y) * pixmap.stride() +
         static_cast<std::ptrdiff_t>(x) * 4;
}

std::uint32_t blend_word(std::uint32_t saved, std::uint32_t drawn) {
  std::uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t s = saved >> shift & 0xFF;
    const std::uint32_t d = drawn >> shift & 0xFF;
    // Adding 128 rounds to nearest: saved 200 and drawn 100 give 41128 / 256 = 160. The largest
    // sum, 65408, still gives 255, so no channel carries into the next.
    result |= (DIM_SAVED * s + DIM_DRAWN * d + 128) / 256 << shift;
  }
  return result;
}

}  // namespace

void copy_pixels(const Pixmap& from, const PixelRect& area, Pixmap& to, std::int32_t to_x, std::int32_t to_y) {
  check_inside(area, from);
  check_inside({to_x, to_y, area.width, area.height}, to);
  // Placed after the checks, so even an empty block must have a valid position.
  if (area.is_empty()) return;
  cairo_surface_flush(from.surface());
  cairo_surface_flush(to.surface());
  const std::size_t bytes = static_cast<std::size_t>(area.width) * 4;
  for (std::int32_t row = 0; row < area.height; ++row) {
    // memcpy requires that source and destination rows do not overlap, which matters if both
    // blocks are in one pixmap.
    std::memcpy(row_at(to, to_x, to_y + row), row_at(from, area.x, area.y + row), bytes);
  }
  cairo_surface_mark_dirty_rectangle(to.surface(), to_x, to_y, area.width, area.height);
}

void save_pixels(const Pixmap& pixmap, const PixelRect& area, std::vector<std::uint32_t>& saved) {
  check_inside(area, pixmap);
  const std::size_t count = static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height);
  // The buffer may stay longer than this area needs. Rows are packed at the area's width, without
  // the stride's padding.
  if (saved.size() < count) saved.resize(count);
  cairo_surface_flush(pixmap.surface());
  for (std::int32_t row = 0; row < area.height; ++row) {
    std::memcpy(saved.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(area.width),
                row_at(pixmap, area.x, area.y + row), static_cast<std::size_t>(area.width) * 4);
  }
}

void blend_dimmed(Pixmap& pixmap, const PixelRect& area, std::span<const std::uint32_t> saved) {
  check_inside(area, pixmap);
  const std::size_t width = static_cast<std::size_t>(area.width);
  // This compares only the pixel count. Rows are read back at this area's width, so the area must
  // have the same shape as the saved one.
  if (saved.size() < width * static_cast<std::size_t>(area.height)) stop("the dim save holds fewer pixels than its area");
  cairo_surface_flush(pixmap.surface());
  for (std::int32_t row = 0; row < area.height; ++row) {
    unsigned char* bytes = row_at(pixmap, area.x, area.y + row);
    const std::uint32_t* behind = saved.data() + static_cast<std::size_t>(row) * width;
    for (std::size_t i = 0; i < width; ++i) {
      std::uint32_t drawn;
      // Copying the word avoids reading the byte buffer through a pointer of another type.
      std::memcpy(&drawn, bytes + i * 4, 4);
      const std::uint32_t result = blend_word(behind[i], drawn);
      std::memcpy(bytes + i * 4, &result, 4);
    }
  }
  cairo_surface_mark_dirty_rectangle(pixmap.surface(), area.x, area.y, area.width, area.height);
}

}  // namespace quillframe
