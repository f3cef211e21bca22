#pragma once
// The product's faceplate images: the 1290 x 150 faceplate and the sprite skins of its knobs,
// button and lever switches, each stored at scales 1, 1.5, 2, 3 and 4: every physical scale
// the editor shows up to 4 draws from an image at least as large, scaled down only.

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

inline constexpr std::size_t DENSITIES = 5;

inline constexpr std::array<RasterImage, DENSITIES> FACEPLATE_IMAGES{{
    {1.0f, &FACEPLATE_1X},
    {1.5f, &FACEPLATE_1_5X},
    {2.0f, &FACEPLATE_2X},
    {3.0f, &FACEPLATE_3X},
    {4.0f, &FACEPLATE_4X},
}};

inline constexpr Raster FACEPLATE{RasterKind::Embedded, FACEPLATE_IMAGES, {1290, 150}};

// Layer n of a sprite sheet at the five densities.
template <std::size_t N>
constexpr std::array<std::array<RasterImage, DENSITIES>, N> sprite_images(const PngLayers<N>& x1,
                                                                          const PngLayers<N>& x1_5,
                                                                          const PngLayers<N>& x2,
                                                                          const PngLayers<N>& x3,
                                                                          const PngLayers<N>& x4) {
  std::array<std::array<RasterImage, DENSITIES>, N> images{};
  for (std::size_t n = 0; n < N; ++n) {
    images[n] = {{{1.0f, &x1[n]}, {1.5f, &x1_5[n]}, {2.0f, &x2[n]}, {3.0f, &x3[n]}, {4.0f, &x4[n]}}};
  }
  return images;
}

template <std::size_t N>
constexpr std::array<Raster, N> sprite_layers(const std::array<std::array<RasterImage, DENSITIES>, N>& images,
                                              quillframe::Size size) {
  std::array<Raster, N> layers{};
  for (std::size_t n = 0; n < N; ++n) layers[n] = {RasterKind::Embedded, images[n], size};
  return layers;
}

inline constexpr auto KNOB_IMAGES = sprite_images(KNOB_1X, KNOB_1_5X, KNOB_2X, KNOB_3X, KNOB_4X);
inline constexpr auto BUTTON_IMAGES = sprite_images(BUTTON_1X, BUTTON_1_5X, BUTTON_2X, BUTTON_3X, BUTTON_4X);
inline constexpr auto TOGGLE2_IMAGES = sprite_images(TOGGLE2_1X, TOGGLE2_1_5X, TOGGLE2_2X, TOGGLE2_3X, TOGGLE2_4X);
inline constexpr auto TOGGLE3_IMAGES = sprite_images(TOGGLE3_1X, TOGGLE3_1_5X, TOGGLE3_2X, TOGGLE3_3X, TOGGLE3_4X);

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
