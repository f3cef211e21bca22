#pragma once
// Glyph: one character's coverage bitmap and metrics at one pixel size.

#include <cstdint>
#include <vector>

namespace quillframe {

struct Glyph {
  // Offsets in whole pixels of the bitmap's left and bottom edges from the pen position on
  // the baseline, y up.
  std::int32_t xmin = 0;
  std::int32_t ymin = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  float advance = 0;                   // pixels, unrounded
  std::vector<std::uint8_t> coverage;  // width x height bytes, top row first
};

}  // namespace quillframe
