/*
 * Picks the stored scale that best serves a wanted one and turns logical sizes into whole pixel
 * counts.
 */
#include "ui/density.h"

#include <algorithm>

#include "base/numeric.h"

namespace quillframe {

std::optional<std::size_t> choose_density(std::span<const float> scales, float wanted) {
  std::optional<std::size_t> denser, sparser;
  for (std::size_t i = 0; i < scales.size(); ++i) {
    const float s = scales[i];
    if (s >= wanted) {
      if (!denser || s < scales[*denser]) denser = i;
    } else if (s < wanted) {
      if (!sparser || s > scales[*sparser]) sparser = i;
    }
  }
  // With scales 1, 2 and 3, wanting 1.5 gives index 1, while wanting 4 falls back to index 2.
  return denser ? denser : sparser;
}

namespace {

std::uint32_t pixels(float length, float scale) {
  // A length of 10 at scale 0.01 rounds to 0 and is raised to 1.
  return std::max<std::uint32_t>(round_to<std::uint32_t>(length * scale), 1);
}

}  // namespace

PixelSize target_size(Size logical, float scale) {
  return {pixels(logical.width, scale), pixels(logical.height, scale)};
}

}  // namespace quillframe
