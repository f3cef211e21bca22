#pragma once
// SkinRaster: the pixmaps of one skin's layers, shared by every widget drawn with that skin and
// held by one widget at a time while it draws. SkinCache hands out one per skin record.

#include <cstddef>
#include <optional>
#include <vector>

#include "base/shared_cell.h"
#include "ui/embedded_raster.h"
#include "ui/skin.h"

namespace quillframe {

class SkinRaster {
 public:
  explicit SkinRaster(const Skin& skin);

  const Skin& skin() const { return *skin_; }
  std::size_t layer_count() const { return layers_.size(); }
  // Stops when the skin has no layer n: widgets index layers from constant data.
  EmbeddedRaster& layer(std::size_t n);

  // The wanted-scale memo: asks every layer to `want` the scale only when it differs from the
  // last one asked for, which keeps the per-layer search off the per-frame path.
  void want(float scale);
  std::optional<float> wanted_scale() const { return wanted_scale_; }

 private:
  std::vector<EmbeddedRaster> layers_;  // transparent where no image is available
  std::optional<float> wanted_scale_;
  const Skin* skin_;
};

using SharedSkin = SharedCell<SkinRaster>;

// Holds a shared skin for one widget's draw; stops when it is already held (a widget drawn from
// inside another's draw on the same skin).
SharedSkin::Borrow hold_for_draw(const SharedSkin& skin);

class SkinCache {
 public:
  // The shared rasters of `skin`, made on first use; skins are told apart by identity.
  SharedSkin get(const Skin& skin);
  std::size_t size() const { return skins_.size(); }

 private:
  std::vector<std::pair<const Skin*, SharedSkin>> skins_;
};

}  // namespace quillframe
