// The product's faceplate and skins: every stored image decodes, and the editor's scales give
// the expected pixmap sizes from the expected densities.
#include "quenbury/faceplate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "ui/density.h"
#include "ui/embedded_raster.h"
#include "ui/faceplate_source.h"
#include "ui/png_decode.h"
#include "ui/skin_raster.h"

namespace {

using namespace quillframe;

// Whether two pixmaps hold the same pixels.
bool same_pixels(const Pixmap& a, const Pixmap& b) {
  // Sizes are compared first because the loops below take their bounds from a and read b at the
  // same coordinates.
  if (a.width() != b.width() || a.height() != b.height()) return false;
  PixelAccess pa(a), pb(b);
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (!(pa.get(x, y) == pb.get(x, y))) return false;
    }
  }
  return true;
}

TEST(Faceplate, EditorScalesGiveTheirPixmapSizes) {
  struct Case {
    float scale;
    int width, height;
  };
  // Sizes are the 1290 x 150 layout times the scale, rounded to the nearest pixel with halves
  // going up: at 1.25, 1612.5 becomes 1613 and 187.5 becomes 188.
  const std::vector<Case> cases{
      {1, 1290, 150}, {1.25f, 1613, 188}, {1.5f, 1935, 225}, {2, 2580, 300}, {3, 3870, 450}, {0.5f, 645, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale);
    // A new raster for each case starts the decode count at zero, so the count of 1 below belongs
    // to this one scale.
    EmbeddedRaster raster(quenbury::FACEPLATE, FACEPLATE_BACKGROUND);
    const Pixmap& pixmap = raster.faceplate(c.scale);
    EXPECT_EQ(pixmap.width(), c.width);
    EXPECT_EQ(pixmap.height(), c.height);
    EXPECT_EQ(raster.decodes(), 1u);
  }
}

TEST(Faceplate, StoredScalesAreUsedAsDecoded) {
  const std::vector<std::pair<float, std::span<const unsigned char>>> stored{
      {1, quenbury::FACEPLATE_1X}, {1.5f, quenbury::FACEPLATE_1_5X}, {2, quenbury::FACEPLATE_2X},
      {3, quenbury::FACEPLATE_3X}, {4, quenbury::FACEPLATE_4X}};
  // One raster answers all five scales in turn, so pixels kept from an earlier request must not be
  // returned for a later one.
  EmbeddedRaster raster(quenbury::FACEPLATE, FACEPLATE_BACKGROUND);
  for (const auto& [scale, png] : stored) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    Result<Pixmap> decoded = decode_png(png);
    // Stops the test here, since the result is dereferenced on the next line.
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_TRUE(same_pixels(raster.faceplate(scale), *decoded));
  }
}

// Art is never scaled up at run time: every physical scale up to 4 (any zoom on any display)
// draws the faceplate and every skin layer from a stored image at least as large.
TEST(Faceplate, EveryScaleUpToFourDrawsFromAnImageAtLeastAsLarge) {
  // The list holds pointers to the product's own rasters, so the faceplate and the skin layers go
  // through the same check below.
  std::vector<const Raster*> rasters = {&quenbury::FACEPLATE};
  for (const Skin* skin : {&quenbury::KNOB, &quenbury::BUTTON, &quenbury::TOGGLE2, &quenbury::TOGGLE3}) {
    for (const Raster& layer : skin->layers) rasters.push_back(&layer);
  }
  for (const Raster* raster : rasters) {
    std::vector<float> scales;
    for (const RasterImage& image : raster->images) scales.push_back(image.scale);
    // Covers 0.025 to 4.0 in steps of 0.025, including values between stored densities: step 41
    // wants 1.025, which an image at scale 1 is too small for.
    for (int step = 1; step <= 160; ++step) {
      const float wanted = 0.025f * static_cast<float>(step);
      const std::optional<std::size_t> chosen = choose_density(scales, wanted);
      // The choice is an index into scales, and it must exist before it is used as one.
      ASSERT_TRUE(chosen.has_value());
      EXPECT_GE(scales[*chosen], wanted) << "scale " << wanted;
    }
  }
}

TEST(Faceplate, SourceHasTheLayoutSize) {
  const std::unique_ptr<RasterSource> source = quenbury::faceplate_raster();
  // size() is in layout units and does not depend on scale, while the pixmap asked for at 1.25 is
  // 1613 pixels wide.
  EXPECT_EQ(source->size(), (Size{1290, 150}));
  EXPECT_EQ(source->faceplate(1.25f).width(), 1613);
}

TEST(Skins, EveryLayerDecodesAtItsSizeAtEveryDensity) {
  struct Case {
    const Skin* skin;
    std::size_t layers;
    int side;
    float period;
  };
  // The columns are the skin, its number of layers, the side of its square images at scale 1, and
  // its period, which is 15 for the knob and 0 for the others.
  const std::vector<Case> cases{
      {&quenbury::KNOB, 7, 64, 15},
      {&quenbury::BUTTON, 2, 30, 0},
      {&quenbury::TOGGLE2, 2, 46, 0},
      {&quenbury::TOGGLE3, 3, 46, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin->name);
    EXPECT_EQ(c.skin->sweep, 270);
    EXPECT_EQ(c.skin->period, c.period);
    SkinRaster raster(*c.skin);
    // A wrong layer count has to end the test, because the loop below indexes layers up to the
    // expected count.
    ASSERT_EQ(raster.layer_count(), c.layers);
    for (std::size_t n = 0; n < c.layers; ++n) {
      for (float scale : {1.0f, 1.5f, 2.0f, 3.0f, 4.0f}) {
        const Pixmap& pixmap = raster.layer(n).faceplate(scale);
        // Both dimensions use the same side, so a layer that is not square fails. A 30 unit button
        // at 1.5 must be 45 pixels each way.
        EXPECT_EQ(pixmap.width(), std::lround(c.side * scale));
        EXPECT_EQ(pixmap.height(), std::lround(c.side * scale));
      }
    }
  }
}

TEST(Skins, ThreeWayLeverEndsAreTheTwoWayImages) {
  // Compares the stored PNG bytes, not decoded pixels, so two different encodings of one picture
  // would count as different.
  const auto same = [](const RasterImage& a, const RasterImage& b) {
    return a.scale == b.scale && std::ranges::equal(*a.png, *b.png);
  };
  for (std::size_t d = 0; d < quenbury::DENSITIES; ++d) {
    // The three-way lever's layers 0 and 2 match the two-way lever's layers 0 and 1. Layer 1 is
    // the extra middle position and must not repeat the first end.
    EXPECT_TRUE(same(quenbury::TOGGLE3.layers[0].images[d], quenbury::TOGGLE2.layers[0].images[d]));
    EXPECT_TRUE(same(quenbury::TOGGLE3.layers[2].images[d], quenbury::TOGGLE2.layers[1].images[d]));
    EXPECT_FALSE(same(quenbury::TOGGLE3.layers[1].images[d], quenbury::TOGGLE2.layers[0].images[d]));
  }
}

}  // namespace
