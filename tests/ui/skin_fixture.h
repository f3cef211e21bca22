#pragma once
// Skins made in the test: each layer a small PNG image (solid, or listed pixels) at one or more
// densities. A TestSkin owns its images and must stay where it was made.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "png_fixture.h"
#include "ui/raster.h"
#include "ui/skin.h"

namespace quillframe::test {

struct LayerImage {
  float scale = 1;
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  std::vector<Straight> pixels;  // empty: solid `colour`
  Straight colour{};
};

struct LayerSpec {
  Size size;
  std::vector<LayerImage> images;
};

// A layer of `size` logical pixels, solid in `colour`, stored at 1x.
inline LayerSpec solid_layer(Size size, Straight colour) {
  return {size, {{1, static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height), {}, colour}}};
}

class TestSkin {
 public:
  TestSkin(std::string name, const std::vector<LayerSpec>& layers, float sweep = 270, float period = 0)
      : name_(std::move(name)) {
    for (const LayerSpec& layer : layers) {
      auto& images = images_.emplace_back(std::make_unique<std::vector<RasterImage>>());
      for (const LayerImage& image : layer.images) {
        pngs_.push_back(std::make_unique<std::vector<unsigned char>>(
            image.pixels.empty() ? solid_png(image.width, image.height, image.colour)
                                 : encode_png(image.width, image.height, image.pixels)));
        spans_.push_back(std::make_unique<std::span<const unsigned char>>(*pngs_.back()));
        images->push_back({image.scale, spans_.back().get()});
      }
      rasters_.push_back({RasterKind::Embedded, *images, layer.size});
    }
    skin_ = {name_, rasters_, sweep, period};
  }
  TestSkin(const TestSkin&) = delete;
  TestSkin& operator=(const TestSkin&) = delete;

  const Skin& skin() const { return skin_; }

 private:
  std::string name_;
  std::vector<std::unique_ptr<std::vector<unsigned char>>> pngs_;
  std::vector<std::unique_ptr<std::span<const unsigned char>>> spans_;
  std::vector<std::unique_ptr<std::vector<RasterImage>>> images_;
  std::vector<Raster> rasters_;
  Skin skin_;
};

}  // namespace quillframe::test
