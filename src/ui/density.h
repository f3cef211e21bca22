#pragma once
// Which stored density serves a wanted scale, and how many physical pixels a raster becomes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "ui/geom.h"

namespace quillframe {

// The smallest scale that is at least `wanted`, else the largest one below it; ties keep the
// earlier entry. Images are scaled down rather than up whenever a denser one exists. Nothing
// only when there are no scales (or `wanted` is NaN).
std::optional<std::size_t> choose_density(std::span<const float> scales, float wanted);

struct PixelSize {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  friend constexpr bool operator==(const PixelSize&, const PixelSize&) = default;
};

// max(1, size x scale) per axis, rounded with halves away from zero and saturated; NaN gives 1.
PixelSize target_size(Size logical, float scale);

}  // namespace quillframe
