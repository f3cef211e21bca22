// Rasters: the density choice, decoding into premultiplied pixels, resampling to the target
// size, the two-entry cache, named images through the asset store, and shared skins.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "png_fixture.h"
#include "ui/asset_store.h"
#include "ui/density.h"
#include "ui/embedded_raster.h"
#include "ui/faceplate_source.h"
#include "ui/png_decode.h"
#include "ui/skin_raster.h"

using namespace quillframe;
using test::solid_png;
using test::Straight;

namespace {

// NaN compares false with any number, so it reaches the branches that ordinary scales miss.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A 10 x 6 raster whose three densities are solid in different colours, so a pixmap tells which
// density it was made from.
constexpr Straight RED{255, 0, 0, 255};
constexpr Straight GREEN{0, 255, 0, 255};
constexpr Straight BLUE{0, 0, 255, 255};

// At alpha 255 premultiplied and straight channels are equal, so the colour is copied unchanged.
Pixel opaque(Straight c) { return {c.r, c.g, c.b, 255}; }

// Members initialise in declaration order: the spans view the vectors, the images take the spans'
// addresses and the raster is built from the images. Reordering them would read members before
// they exist, and a copy's images would still point at the original's spans.
struct Fixture {
  std::vector<unsigned char> png_1x = solid_png(10, 6, RED);
  std::vector<unsigned char> png_1_5x = solid_png(15, 9, GREEN);
  std::vector<unsigned char> png_2x = solid_png(20, 12, BLUE);
  std::span<const unsigned char> span_1x{png_1x}, span_1_5x{png_1_5x}, span_2x{png_2x};
  std::array<RasterImage, 3> images{{{1.0f, &span_1x}, {1.5f, &span_1_5x}, {2.0f, &span_2x}}};
  Raster raster{RasterKind::Embedded, images, {10, 6}};
};

// Built on first use and kept until the program ends, so a raster source made from it in any test
// never outlives the image bytes.
const Fixture& fixture() {
  static const Fixture f;
  return f;
}

// The result is an index into the list as given, not a density. Wanting 1.2 from {2, 1, 1.5} gives
// 2, the position of 1.5, so the list need not be sorted. Of equal densities the first wins: {1,
// 2, 2} at 1.5 gives 1. A NaN scale or an empty list gives no index.
TEST(ChooseDensity, PrefersTheSmallestDenserImageThenTheLargestBelow) {
  struct Case {
    std::vector<float> scales;
    float wanted;
    std::optional<std::size_t> chosen;
  };
  const std::vector<Case> cases{
      {{1, 1.5, 2}, 1, 0},     {{1, 1.5, 2}, 1.25, 1},  {{1, 1.5, 2}, 1.5, 1},
      {{1, 1.5, 2}, 1.75, 2},  {{1, 1.5, 2}, 3, 2},     {{1, 1.5, 2}, 0.5, 0},
      {{2, 1, 1.5}, 1.2f, 2},  {{1, 2, 2}, 1.5, 1},     {{2, 2, 1}, 3, 0},
      {{1, 1.5, 2}, NaN, std::nullopt},                 {{}, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wanted " << c.wanted);
    EXPECT_EQ(choose_density(c.scales, c.wanted), c.chosen);
  }
}

// At scale 1.25 the size 1290 x 150 becomes 1612.5 x 187.5, and both halves round up to 1613 x
// 188. Zero, negative and NaN scales end at 1 x 1, while 1e30 saturates at the largest 32-bit
// value instead of overflowing.
TEST(TargetSize, RoundsHalvesAwayFromZeroAndNeverGoesBelowOnePixel) {
  struct Case {
    Size logical;
    float scale;
    PixelSize expected;
  };
  const std::vector<Case> cases{
      {{1290, 150}, 1, {1290, 150}},   {{1290, 150}, 1.25f, {1613, 188}}, {{1290, 150}, 1.5f, {1935, 225}},
      {{1290, 150}, 3, {3870, 450}},   {{1290, 150}, 0.5f, {645, 75}},    {{1290, 150}, NaN, {1, 1}},
      {{1290, 150}, 0, {1, 1}},        {{1290, 150}, -2, {1, 1}},
      {{10, 6}, 1e30f, {UINT32_MAX, UINT32_MAX}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale);
    EXPECT_EQ(target_size(c.logical, c.scale), c.expected);
  }
}

TEST(DecodePng, GivesPremultipliedChannels) {
  const std::vector<unsigned char> png =
      test::encode_png(3, 1, {{255, 0, 0, 128}, {10, 20, 30, 255}, {200, 100, 50, 0}});
  Result<Pixmap> decoded = decode_png(png);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  ASSERT_EQ(decoded->width(), 3);
  ASSERT_EQ(decoded->height(), 1);
  // Red 255 at alpha 128 becomes 255 * 128 / 255 = 128. The opaque pixel passes through unchanged,
  // and the one with alpha 0 loses its colour entirely.
  EXPECT_EQ(pixel_at(*decoded, 0, 0), (Pixel{128, 0, 0, 128}));
  EXPECT_EQ(pixel_at(*decoded, 1, 0), (Pixel{10, 20, 30, 255}));
  EXPECT_EQ(pixel_at(*decoded, 2, 0), (Pixel{0, 0, 0, 0}));
}

TEST(DecodePng, FailsWithTheDecodersText) {
  const std::vector<unsigned char> junk{'n', 'o', 't', ' ', 'p', 'n', 'g', 0, 0, 0, 0, 0};
  Result<Pixmap> decoded = decode_png(junk);
  ASSERT_FALSE(decoded.ok());
  EXPECT_FALSE(decoded.error().empty());
}

TEST(EmbeddedRaster, UsesTheChosenDensityAtTheTargetSize) {
  struct Case {
    float scale;
    int width, height;
    Straight colour;
  };
  // The colour shows which density was read and the size shows the resampling. Scale 1.25 takes
  // the 1.5 image (green) and shrinks 15 x 9 to 13 x 8, from 12.5 x 7.5 rounded up. Scale 3 has
  // nothing denser, so the 2x image (blue) grows from 20 x 12 to 30 x 18.
  const std::vector<Case> cases{
      {1, 10, 6, RED},   {1.25f, 13, 8, GREEN}, {1.5f, 15, 9, GREEN},
      {2, 20, 12, BLUE}, {3, 30, 18, BLUE},      {0.5f, 5, 3, RED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale);
    EmbeddedRaster raster(fixture().raster, Colour{});
    const Pixmap& pixmap = raster.faceplate(c.scale);
    EXPECT_EQ(pixmap.width(), c.width);
    EXPECT_EQ(pixmap.height(), c.height);
    EXPECT_TRUE(test::is_solid(pixmap, opaque(c.colour)));
    EXPECT_EQ(raster.decodes(), 1u);
    EXPECT_FALSE(raster.last_entry().provisional);
  }
}

TEST(EmbeddedRaster, ResamplingReplacesPixelsAndKeepsEdges) {
  // A half-transparent image resampled up must not be blended over anything, and its borders
  // must keep their value rather than fade towards transparency.
  std::vector<unsigned char> png = solid_png(4, 2, {255, 255, 255, 128});
  std::span<const unsigned char> bytes{png};
  const std::array<RasterImage, 1> images{{{1.0f, &bytes}}};
  const Raster raster{RasterKind::Embedded, images, {4, 2}};
  EmbeddedRaster source(raster, Colour{});
  const Pixmap& pixmap = source.faceplate(2.5f);
  EXPECT_EQ(pixmap.width(), 10);
  EXPECT_EQ(pixmap.height(), 5);
  // White at alpha 128 premultiplies to 128 in each channel. Blending over another colour or
  // fading at the borders would change some of these pixels.
  EXPECT_TRUE(test::is_solid(pixmap, Pixel{128, 128, 128, 128}));
}

// cached_scales lists the least recently used scale first, so the front entry is the next to go.
// The decode counter tells a hit from a miss.
TEST(EmbeddedRaster, CacheKeepsTheTwoMostRecentScales) {
  EmbeddedRaster raster(fixture().raster, Colour{});
  raster.faceplate(1);
  raster.faceplate(2);
  raster.faceplate(1.5f);
  EXPECT_EQ(raster.cached_scales(), (std::vector<float>{2, 1.5f}));
  EXPECT_EQ(raster.decodes(), 3u);

  raster.faceplate(1);  // evicted: decoded again
  EXPECT_EQ(raster.decodes(), 4u);
  EXPECT_EQ(raster.cached_scales(), (std::vector<float>{1.5f, 1}));

  // A hit returns the same pixmap without decoding, and counts as the most recent use.
  cairo_surface_t* at_1_5 = raster.faceplate(1.5f).surface();
  // Comparing surface pointers shows that the cached pixmap itself came back, not an equal copy.
  EXPECT_EQ(raster.faceplate(1.5f).surface(), at_1_5);
  EXPECT_EQ(raster.decodes(), 4u);
  EXPECT_EQ(raster.cached_scales(), (std::vector<float>{1, 1.5f}));
  // Scale 2 was evicted when 1 was decoded again, so this is the fifth decode. It pushes out 1,
  // because the hits above made 1.5 the more recent entry.
  raster.faceplate(2);
  EXPECT_EQ(raster.cached_scales(), (std::vector<float>{1.5f, 2}));
  EXPECT_EQ(raster.faceplate(1.5f).surface(), at_1_5);
  EXPECT_EQ(raster.decodes(), 5u);
}

// nextafter gives the very next float above 1.25. The two would look alike under any tolerance,
// yet they take separate entries and separate decodes.
TEST(EmbeddedRaster, ScalesMatchByBitPattern) {
  EmbeddedRaster raster(fixture().raster, Colour{});
  raster.faceplate(1.25f);
  raster.faceplate(std::nextafter(1.25f, 2.0f));
  EXPECT_EQ(raster.decodes(), 2u);
  EXPECT_EQ(raster.cached_scales().size(), 2u);
}

// Images are decoded on demand, so the corrupt one does no harm until a scale selects it. Scale
// 1.25 selects the 1.5 image, which is why the message names 1.5 and not the scale asked for.
TEST(EmbeddedRasterDeathTest, CorruptImageStopsWithItsScaleAndLabel) {
  static const std::vector<unsigned char> junk{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', 0, 0, 0, 0};
  static const std::span<const unsigned char> bytes{junk};
  static const std::array<RasterImage, 2> images{{{1.0f, &fixture().span_1x}, {1.5f, &bytes}}};
  static const Raster raster{RasterKind::Embedded, images, {10, 6}};
  EmbeddedRaster source(raster, Colour{});
  EXPECT_EQ(source.faceplate(1).width(), 10);  // the sound density still decodes
  EXPECT_DEATH(source.faceplate(1.25f), "^faceplate PNG for scale 1\\.5 \\(embedded\\) is corrupt: .+");
}

// Named images come from this thread's asset store; each test uses names of its own.
struct NamedFixture {
  // The names are declared before images because the images are built from them. The images have a
  // null byte span, so their pixels have to come from the store under these names.
  explicit NamedFixture(std::string prefix) : name_1x(prefix + "/1x"), name_2x(prefix + "/2x") {}
  std::string name_1x, name_2x;
  std::array<RasterImage, 2> images{{{1.0f, nullptr, name_1x}, {2.0f, nullptr, name_2x}}};
  Raster raster{RasterKind::Named, images, {10, 6}};
};

// Counts repeats instead of testing for presence, so an expected 1 also shows that asking again
// added no second entry.
std::size_t times_wanted(std::string_view name) {
  std::size_t n = 0;
  for (const std::string& wanted : asset_store().wanted()) n += wanted == name;
  return n;
}

TEST(NamedRaster, FallsBackUntilThePreferredImageArrives) {
  NamedFixture named("fallback");
  AssetStore& store = asset_store();
  EmbeddedRaster raster(named.raster, Colour::from_bytes(32, 32, 36));

  // Nothing available: the background, provisional, and the preferred name is wanted once.
  const Pixmap& empty = raster.faceplate(1);
  EXPECT_EQ(empty.width(), 10);
  EXPECT_TRUE(test::is_solid(empty, Pixel{32, 32, 36, 255}));
  EXPECT_TRUE(raster.last_entry().provisional);
  // The entry notes the store generation it was made at. The inserts below show a provisional
  // entry being remade after the store changes.
  EXPECT_EQ(raster.last_entry().generation, store.generation());
  raster.faceplate(1);
  raster.want(1);
  EXPECT_EQ(times_wanted(named.name_1x), 1u);
  EXPECT_EQ(times_wanted(named.name_2x), 0u);
  // Filling with the background is not counted as a decode.
  EXPECT_EQ(raster.decodes(), 0u);

  // Another density arrives: used, scaled down, still provisional.
  store.insert(named.name_2x, solid_png(20, 12, BLUE));
  // From here on the earlier reference, empty, must not be read: the entry it refers to is
  // replaced by this call.
  const Pixmap& fallback = raster.faceplate(1);
  EXPECT_EQ(fallback.width(), 10);
  EXPECT_TRUE(test::is_solid(fallback, opaque(BLUE)));
  EXPECT_TRUE(raster.last_entry().provisional);
  EXPECT_EQ(raster.cached_scales(), (std::vector<float>{1}));  // the stale entry went

  // The preferred image arrives: used as decoded, and kept however the store changes later.
  store.insert(named.name_1x, solid_png(10, 6, RED));
  EXPECT_TRUE(test::is_solid(raster.faceplate(1), opaque(RED)));
  EXPECT_FALSE(raster.last_entry().provisional);
  const std::uint64_t decodes = raster.decodes();
  // This insert changes the store again, but an entry made from the preferred image is final, so
  // the decode count must not move.
  store.insert("fallback/unrelated", {});
  raster.faceplate(1);
  EXPECT_EQ(raster.decodes(), decodes);
}

TEST(NamedRaster, WantRecordsOnlyTheMissingPreferredName) {
  NamedFixture named("want");
  EmbeddedRaster raster(named.raster, Colour{});
  raster.want(2);
  raster.want(2);
  EXPECT_EQ(times_wanted(named.name_2x), 1u);
  EXPECT_EQ(times_wanted(named.name_1x), 0u);
  asset_store().insert(named.name_1x, solid_png(10, 6, RED));
  // The smallest density at or above 0.75 is 1x, which was just inserted, so nothing is recorded.
  // The absent 2x image is not asked for in its place.
  raster.want(0.75f);  // its preferred image is present
  EXPECT_EQ(times_wanted(named.name_1x), 0u);
  // Embedded rasters want nothing.
  const std::size_t before = asset_store().wanted().size();
  EmbeddedRaster(fixture().raster, Colour{}).want(1);
  EXPECT_EQ(asset_store().wanted().size(), before);
}

TEST(FaceplateSource, HasTheRastersSizeAndTheDarkBackground) {
  NamedFixture named("faceplate");
  std::unique_ptr<RasterSource> source = faceplate_source(named.raster);
  EXPECT_EQ(source->size(), (Size{10, 6}));
  // Nothing was inserted under this fixture's names, so the pixmap is the plain background.
  EXPECT_TRUE(test::is_solid(source->faceplate(1), Pixel{32, 32, 36, 255}));
}

// A three-layer skin over the fixture's densities.
struct SkinFixture {
  // The layers must be declared before the two skins built from them. The skins have equal
  // contents and differ in address alone, which is what the cache test relies on.
  std::array<Raster, 3> layers{fixture().raster, fixture().raster, fixture().raster};
  Skin skin{"dial", layers, 270, 0};
  Skin same_name{"dial", layers, 270, 0};
};

TEST(SkinCache, GivesOneSharedRasterPerSkinRecord) {
  SkinFixture f;
  SkinCache cache;
  const SharedSkin first = cache.get(f.skin);
  const SharedSkin again = cache.get(f.skin);
  const SharedSkin other = cache.get(f.same_name);  // same name, another record
  EXPECT_EQ(cache.size(), 2u);
  // The borrow is a temporary that ends when the lambda returns. The pointer then serves for
  // identity, and the next hold of the same raster finds it free.
  const auto address = [](const SharedSkin& shared) { return &*hold_for_draw(shared); };
  EXPECT_EQ(address(first), address(again));
  EXPECT_NE(address(first), address(other));
  // The raster refers to the caller's own record, not to a copy, so the record has to outlive the
  // cache and its handles. Here f is declared first and so destroyed last.
  EXPECT_EQ(&address(first)->skin(), &f.skin);
  EXPECT_EQ(address(first)->layer_count(), 3u);
  // Held by one widget, the raster is busy for every other holder of the same skin.
  SharedSkin::Borrow held = hold_for_draw(first);
  EXPECT_FALSE(again.try_borrow().has_value());
  EXPECT_TRUE(other.try_borrow().has_value());
}

// Each layer is drawn 6 knobs * 3 frames * 2 scales = 36 times but decoded twice, once per scale.
// With a raster per knob the sharing would be lost and the decodes would multiply by six.
TEST(SkinCache, SixKnobsDecodeEachLayerOncePerScale) {
  SkinFixture f;
  SkinCache cache;
  std::vector<SharedSkin> knobs;
  for (int i = 0; i < 6; ++i) knobs.push_back(cache.get(f.skin));
  for (float scale : {1.0f, 2.0f}) {
    for (int frame = 0; frame < 3; ++frame) {
      for (const SharedSkin& knob : knobs) {
        // The hold ends with the loop body. Kept any longer, it would make the next knob's hold of
        // the same raster fail.
        SharedSkin::Borrow held = hold_for_draw(knob);
        held->want(scale);
        for (std::size_t n = 0; n < held->layer_count(); ++n) held->layer(n).faceplate(scale);
      }
    }
  }
  SharedSkin::Borrow held = hold_for_draw(knobs.front());
  for (std::size_t n = 0; n < held->layer_count(); ++n) EXPECT_EQ(held->layer(n).decodes(), 2u);
  EXPECT_EQ(held->wanted_scale(), 2.0f);
}

TEST(SkinRaster, LayersAreTransparentWhereNoImageIsAvailable) {
  NamedFixture named("skin");
  const std::array<Raster, 1> layers{named.raster};
  const Skin skin{"ghost", layers, 270, 0};
  SkinRaster raster(skin);
  // A missing layer has to stay clear so that whatever lies beneath shows through, unlike the
  // faceplate with its opaque background.
  EXPECT_TRUE(test::is_solid(raster.layer(0).faceplate(1), Pixel{0, 0, 0, 0}));
}

TEST(SkinRaster, WantIsMemoisedPerScale) {
  NamedFixture named("memo");
  const std::array<Raster, 1> layers{named.raster};
  const Skin skin{"memo", layers, 270, 0};
  SkinRaster raster(skin);
  // No scale is remembered before the first want; afterwards the latest one replaces the one
  // before.
  EXPECT_EQ(raster.wanted_scale(), std::nullopt);
  raster.want(1);
  EXPECT_EQ(raster.wanted_scale(), 1.0f);
  EXPECT_EQ(times_wanted(named.name_1x), 1u);
  raster.want(2);
  EXPECT_EQ(raster.wanted_scale(), 2.0f);
  EXPECT_EQ(times_wanted(named.name_2x), 1u);
}

TEST(SkinRasterDeathTest, StopsOnAMissingLayerAndOnANestedHold) {
  SkinFixture f;
  SkinCache cache;
  const SharedSkin skin = cache.get(f.skin);
  // The skin has layers 0 to 2, so 3 is the first index out of range. A death test runs its
  // statement in a child process, so this hold does not carry over into the next check.
  EXPECT_DEATH(hold_for_draw(skin)->layer(3), "skin dial has no layer 3");
  // The braces keep outer alive while inner is requested. As two separate temporaries the holds
  // would not overlap and nothing would stop.
  EXPECT_DEATH(
      {
        SharedSkin::Borrow outer = hold_for_draw(skin);
        SharedSkin::Borrow inner = hold_for_draw(skin);
      },
      "a skin is drawn from inside a draw that holds it");
}

}  // namespace
