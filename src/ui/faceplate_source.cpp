/*
 * Builds an EmbeddedRaster that keeps a pointer to `faceplate`, which must therefore outlive the
 * result.
 */
#include "ui/faceplate_source.h"

#include "ui/embedded_raster.h"

namespace quillframe {

std::unique_ptr<RasterSource> faceplate_source(const Raster& faceplate) {
  return std::make_unique<EmbeddedRaster>(faceplate, FACEPLATE_BACKGROUND);
}

}  // namespace quillframe
