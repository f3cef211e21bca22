/*
 * Hands the caller its own source over the constant faceplate raster.
 */
#include "quenbury/faceplate.h"

#include "ui/faceplate_source.h"

namespace quenbury {

std::unique_ptr<quillframe::RasterSource> faceplate_raster() { return quillframe::faceplate_source(FACEPLATE); }

}  // namespace quenbury
