#pragma once
// Raster: the constant description of one image stored at several pixel densities, either
// compiled into the program (PNG bytes) or named for the asset store to supply at run time.

#include <cstdint>
#include <span>
#include <string_view>

#include "ui/geom.h"

namespace quillframe {

enum class RasterKind : std::uint32_t {
  Embedded = 0,  // the images are PNG files compiled into the program
  Named = 1,     // the images are asset names resolved through the asset store
};

// One stored density. Embedded images point at their PNG bytes (an address, so that product
// tables over the generated asset spans stay constexpr); named images carry the asset's name.
struct RasterImage {
  float scale = 1;
  const std::span<const unsigned char>* png = nullptr;  // embedded rasters
  std::string_view name{};                               // named rasters
};

struct Raster {
  RasterKind source = RasterKind::Embedded;
  std::span<const RasterImage> images;  // one per stored density
  Size size;                            // logical pixels, the same at every density
};

}  // namespace quillframe
