#pragma once
// The editor's faceplate as a raster source: the product's faceplate raster over the dark
// background shown where no image is available.

#include <memory>

#include "ui/colour.h"
#include "ui/raster.h"
#include "ui/raster_source.h"

namespace quillframe {

inline constexpr Colour FACEPLATE_BACKGROUND = Colour::from_bytes(32, 32, 36, 255);

std::unique_ptr<RasterSource> faceplate_source(const Raster& faceplate);

}  // namespace quillframe
