#pragma once
// Copying blocks of pixels between pixmaps, row by row through each pixmap's stride.

#include <cstdint>
#include <span>
#include <vector>

#include "ui/geom.h"
#include "ui/pixmap.h"

namespace quillframe {

// Copies `area` of `from` into `to` with its top-left corner at (to_x, to_y). Both blocks must
// lie inside their pixmaps; a block reaching outside stops the program.
void copy_pixels(const Pixmap& from, const PixelRect& area, Pixmap& to, std::int32_t to_x, std::int32_t to_y);

// The pixel words of `area` of `pixmap`, row after row, into `saved` (which only grows).
void save_pixels(const Pixmap& pixmap, const PixelRect& area, std::vector<std::uint32_t>& saved);

// A dimmed control shows at 40 % over its background: every channel of `area` becomes
// (154 x saved + 102 x drawn + 128) / 256, with `saved` as save_pixels left it.
void blend_dimmed(Pixmap& pixmap, const PixelRect& area, std::span<const std::uint32_t> saved);

}  // namespace quillframe
