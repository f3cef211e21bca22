#pragma once
// The product's faceplate images: the 1290 x 150 faceplate and the sprite skins of its knobs,
// button and lever switches, each stored at scales 1, 1.5 and 2.

#include <array>
#include <cstddef>
#include <memory>
#include <span>

#include "assets/art.h"
#include "ui/raster.h"
#include "ui/raster_source.h"
#include "ui/skin.h"

namespace quenbury {

using quillframe::Raster;
using quillframe::RasterImage;
using quillframe::RasterKind;
using quillframe::Skin;

using PngFiles = std::span<const unsigned char>;
template <std::size_t N>
using PngLayers = std::array<PngFiles, N>;

inline constexpr std::array<RasterImage, 3> FACEPLATE_IMAGES{{
    {1.0f, &FACEPLATE_1X},
    {1.5f, &FACEPLATE_1_5X},
    {2.0f, &FACEPLATE_2X},
}};

inline constexpr Raster FACEPLATE{RasterKind::Embedded, FACEPLATE_IMAGES, {1290, 150}};

// Layer n of a sprite sheet at the three densities.
template <std::size_t N>
constexpr std::array<std::array<RasterImage, 3>, N> sprite_images(const PngLayers<N>& x1, const PngLayers<N>& x1_5,
                                                                  const PngLayers<N>& x2) {
  std::array<std::array<RasterImage, 3>, N> images{};
  for (std::size_t n = 0; n < N; ++n) images[n] = {{{1.0f, &x1[n]}, {1.5f, &x1_5[n]}, {2.0f, &x2[n]}}};
  return images;
}

template <std::size_t N>
constexpr std::array<Raster, N> sprite_layers(const std::array<std::array<RasterImage, 3>, N>& images,
                                              quillframe::Size size) {
  std::array<Raster, N> layers{};
  for (std::size_t n = 0; n < N; ++n) layers[n] = {RasterKind::Embedded, images[n], size};
  return layers;
}

inline constexpr auto KNOB_IMAGES = sprite_images(KNOB_1X, KNOB_1_5X, KNOB_2X);
inline constexpr auto BUTTON_IMAGES = sprite_images(BUTTON_1X, BUTTON_1_5X, BUTTON_2X);
inline constexpr auto TOGGLE2_IMAGES = sprite_images(TOGGLE2_1X, TOGGLE2_1_5X, TOGGLE2_2X);
inline constexpr auto TOGGLE3_IMAGES = sprite_images(TOGGLE3_1X, TOGGLE3_1_5X, TOGGLE3_2X);

inline constexpr auto KNOB_LAYERS = sprite_layers(KNOB_IMAGES, {64, 64});
inline constexpr auto BUTTON_LAYERS = sprite_layers(BUTTON_IMAGES, {30, 30});
inline constexpr auto TOGGLE2_LAYERS = sprite_layers(TOGGLE2_IMAGES, {46, 46});
inline constexpr auto TOGGLE3_LAYERS = sprite_layers(TOGGLE3_IMAGES, {46, 46});

// Knob: layer 0 turns with the value over six ridge views 2.5 degrees apart, repeating every 15.
inline constexpr Skin KNOB{"knob", KNOB_LAYERS, 270, 15};
// Button: off, on.
inline constexpr Skin BUTTON{"button", BUTTON_LAYERS, 270, 0};
// Two-position lever: first, second.
inline constexpr Skin TOGGLE2{"toggle2", TOGGLE2_LAYERS, 270, 0};
// Three-position lever: first, middle, last (the first and last are toggle2's images).
inline constexpr Skin TOGGLE3{"toggle3", TOGGLE3_LAYERS, 270, 0};

// The faceplate source the editor window draws its background from.
std::unique_ptr<quillframe::RasterSource> faceplate_raster();

}  // namespace quenbury
