/*
 * Builds one raster per skin layer, passes scale changes on to them, and lets widgets share the
 * result through a cache keyed by the skin record's address.
 */
#include "ui/skin_raster.h"

#include <bit>
#include <cstdint>
#include <string>

#include "base/diagnostic.h"

namespace quillframe {

// Keeps the record's address, so the record must outlive this object.
SkinRaster::SkinRaster(const Skin& skin) : skin_(&skin) {
  layers_.reserve(skin.layers.size());
  for (const Raster& layer : skin.layers) layers_.emplace_back(layer, Colour{0, 0, 0, 0});
}

EmbeddedRaster& SkinRaster::layer(std::size_t n) {
  if (n >= layers_.size()) {
    stop("skin " + std::string(skin_->name) + " has no layer " + std::to_string(n));
  }
  return layers_[n];
}

void SkinRaster::want(float scale) {
  // Compares bit patterns, so a repeated NaN counts as unchanged, whereas == would pass it on at
  // each call.
  if (wanted_scale_ && std::bit_cast<std::uint32_t>(*wanted_scale_) == std::bit_cast<std::uint32_t>(scale)) {
    return;
  }
  for (const EmbeddedRaster& layer : layers_) layer.want(scale);
  wanted_scale_ = scale;
}

SharedSkin::Borrow hold_for_draw(const SharedSkin& skin) {
  std::optional<SharedSkin::Borrow> held = skin.try_borrow();
  if (!held) stop("a skin is drawn from inside a draw that holds it");
  return std::move(*held);
}

SharedSkin SkinCache::get(const Skin& skin) {
  for (const auto& [record, shared] : skins_) {
    if (record == &skin) return shared;
  }
  return skins_.emplace_back(&skin, SharedSkin::make(skin)).second;
}

}  // namespace quillframe
