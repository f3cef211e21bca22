#pragma once
// EmbeddedRaster: a raster as pixmaps at the scales the editor asks for. It picks the best stored
// density, decodes it, resamples it when the density does not match, and keeps the two most
// recent scales, so both sides of a zoom change stay decoded.

#include <cstdint>
#include <optional>
#include <vector>

#include "ui/colour.h"
#include "ui/geom.h"
#include "ui/raster.h"
#include "ui/raster_source.h"

namespace quillframe {

class EmbeddedRaster final : public RasterSource {
 public:
  // `background` fills the pixmap when no image is available (only named rasters lack one).
  EmbeddedRaster(const Raster& raster, Colour background);

  Size size() const override { return raster_->size; }
  // Stops with "faceplate PNG for scale {} ({}) is corrupt: {}" when a stored image does not
  // decode: the embedded images are the program's own.
  const Pixmap& faceplate(float scale) override;

  // Records the preferred image's name in the asset store as wanted when it is named and
  // missing; does nothing for embedded rasters.
  void want(float scale) const;

  // About the entry `faceplate` returned last: made while the preferred named image was
  // missing, and the store's generation at the time.
  struct EntryInfo {
    bool provisional = false;
    std::uint64_t generation = 0;
  };
  EntryInfo last_entry() const;
  // The part of the pixmap `faceplate` returned last that holds any ink (alpha above 0), in
  // its pixels; empty before the first call or for a wholly transparent image.
  // Found on the first call for that pixmap, so only the layers drawn turned pay for it.
  PixelRect inked();

  // The cached scales, oldest first, and how many images were decoded so far.
  std::vector<float> cached_scales() const;
  std::uint64_t decodes() const { return decodes_; }

 private:
  struct Entry {
    Pixmap pixmap;
    float scale;
    bool provisional;
    std::uint64_t generation;
    std::optional<PixelRect> inked;  // found when first asked for
  };
  Entry build(float scale);

  std::vector<Entry> cache_;  // oldest first, at most two after any call
  const Raster* raster_;
  Colour background_;
  std::uint64_t decodes_ = 0;
};

}  // namespace quillframe
