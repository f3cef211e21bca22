// The text engine with the compiled-in font: line metrics, measuring with GPOS pair kerning,
// the quarter-pixel glyph cache, the exact coverage blend, clipping and the transform.
#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "assets/fonts.h"
#include "ui/fallback_fonts.h"
#include "ui/lettering.h"
#include "ui/text.h"
#include "ui/text_blend.h"

using namespace quillframe;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

const Face& face() { return lettering().face(); }

// The kerning HarfBuzz applies to a pair when shaping it with its default features: the first
// glyph's shaped advance minus its nominal one, in font units.
int harfbuzz_pair_kerning(const char* pair) {
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(JOST_MEDIUM.data()),
                                   static_cast<unsigned>(JOST_MEDIUM.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* hb_face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(hb_face);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, pair, -1, 0, -1);
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(font, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
  const int kerning = count == 2 ? pos[0].x_advance - hb_font_get_glyph_h_advance(font, info[0].codepoint) : 0;
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  hb_face_destroy(hb_face);
  hb_blob_destroy(blob);
  return kerning;
}

Pixmap blank(int width, int height) { return std::move(Pixmap::create(width, height).value()); }

bool same_pixels(const Pixmap& a, const Pixmap& b) {
  PixelAccess pa(a), pb(b);
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (!(pa.get(x, y) == pb.get(x, y))) return false;
    }
  }
  return true;
}

std::size_t painted_pixels(const Pixmap& pixmap) {
  std::size_t n = 0;
  PixelAccess pixels(pixmap);
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width(); ++x) n += pixels.get(x, y).a != 0;
  }
  return n;
}

TEST(Face, LineMetricsScaleTheFontsAscentAndDescent) {
  EXPECT_EQ(face().units_per_em(), 1000u);
  const LineMetrics at_11 = face().line_metrics(11);
  EXPECT_FLOAT_EQ(at_11.ascent, 11.77f);
  EXPECT_FLOAT_EQ(at_11.descent, -4.125f);
  const LineMetrics at_20 = face().line_metrics(20);
  EXPECT_FLOAT_EQ(at_20.ascent, 21.4f);
  EXPECT_FLOAT_EQ(at_20.descent, -7.5f);
}

// A character the font lacks comes from a system font that has it (through fontconfig; the
// chess king is in fonts-dejavu-core's DejaVu Sans), or, when none has it, is a visible box;
// characters that are invisible by nature stay invisible.
TEST(Face, MissingCharactersComeFromASystemFontOrAreAVisibleBox) {
  auto text = lettering().text();
  ASSERT_EQ(face().glyph_index(U'\u2654'), 0u) << "the embedded font lacks the chess king";
  const Face* fallback = FallbackFonts::system().face_for(U'\u2654');
  if (!fallback) GTEST_SKIP() << "no system font has U+2654 (scripts/setup installs the fonts-dejavu-core package)";
  const Glyph& king = text->glyph(face(), U'\u2654', 20);
  const Glyph expected = fallback->rasterise(fallback->glyph_index(U'\u2654'), 80);
  EXPECT_EQ(king.coverage, expected.coverage);
  EXPECT_EQ(king.advance, expected.advance);
  EXPECT_GT(std::count_if(king.coverage.begin(), king.coverage.end(), [](std::uint8_t c) { return c > 0; }), 20);

  // No font has a character of the last private-use plane: a box, outlined, hollow.
  ASSERT_EQ(FallbackFonts::system().face_for(U'\U0010FFFD'), nullptr);
  const Glyph& box = text->glyph(face(), U'\U0010FFFD', 20);
  ASSERT_GT(box.width, 4);
  ASSERT_GT(box.height, 4);
  const auto at = [&](std::int32_t row, std::int32_t column) {
    return box.coverage[static_cast<std::size_t>(row) * box.width + column];
  };
  for (std::int32_t column = 0; column < box.width; ++column) {
    EXPECT_EQ(at(0, column), 255);
    EXPECT_EQ(at(box.height - 1, column), 255);
  }
  for (std::int32_t row = 0; row < box.height; ++row) {
    EXPECT_EQ(at(row, 0), 255);
    EXPECT_EQ(at(row, box.width - 1), 255);
  }
  EXPECT_EQ(at(box.height / 2, box.width / 2), 0);
  EXPECT_GT(box.advance, static_cast<float>(box.width));

  for (const char32_t invisible : {U'\u200D', U'\uFE0F', U'\U000E0041'}) {
    const Glyph& none = text->glyph(face(), invisible, 20);
    EXPECT_TRUE(none.coverage.empty()) << static_cast<std::uint32_t>(invisible);
    EXPECT_EQ(none.advance, 0.0f);
  }
}

// A folder named "Drums" and a drum, and pasted kanji: whatever the system has, every
// character the font lacks leaves ink where it stands.
TEST(TextDraw, CharactersTheFontLacksLeaveInk) {
  auto text = lettering().text();
  for (const char* line : {"Drums \xF0\x9F\xA5\x81", "\xE6\xBC\xA2\xE5\xAD\x97"}) {
    SCOPED_TRACE(line);
    const std::string_view whole(line);
    const std::size_t cut = whole.find(' ') == std::string_view::npos ? 0 : whole.find(' ') + 1;
    const float start = 2 + text->width(face(), whole.substr(0, cut), 16, 1);
    Pixmap target = blank(160, 30);
    const Point end = text->draw(target, whole, {&face(), {1, 1, 1, 1}, 16}, uniform_transform(1), 2, 22);
    ASSERT_GT(end.x, start + 4) << "the missing characters take room";
    std::size_t inked = 0;
    PixelAccess pixels(target);
    for (int y = 0; y < 30; ++y) {
      for (int x = static_cast<int>(std::ceil(start)); x < static_cast<int>(end.x) && x < 160; ++x) {
        if (pixels.get(x, y).a > 0) ++inked;
      }
    }
    EXPECT_GT(inked, 10u);
  }
}

TEST(TextWidth, IncludesThePairKerningTheFontsGposGives) {
  auto text = lettering().text();
  EXPECT_EQ(text->width(face(), "", 11, 1), 0.0f);
  for (const char* pair : {"AV", "To", "LT"}) {
    SCOPED_TRACE(pair);
    const int kerning = harfbuzz_pair_kerning(pair);
    ASSERT_NE(kerning, 0) << "the font kerns this pair";
    const std::string left(1, pair[0]), right(1, pair[1]);
    const float apart = text->width(face(), left, 11, 1) + text->width(face(), right, 11, 1);
    EXPECT_NEAR(text->width(face(), pair, 11, 1), apart + kerning * 11.0f / 1000.0f, 1e-4);
  }
  // A pair the font does not kern measures as the sum of its advances.
  EXPECT_EQ(harfbuzz_pair_kerning("ll"), 0);
  EXPECT_FLOAT_EQ(text->width(face(), "ll", 11, 1), 2 * text->width(face(), "l", 11, 1));
}

TEST(TextWidth, MeasuresAtThePixelSizeAndReturnsLogicalPixels) {
  auto text = lettering().text();
  EXPECT_EQ(text->width(face(), "Quenbury AV", 11, 2), text->width(face(), "Quenbury AV", 22, 1) / 2);
  // Advances are unrounded, so a quarter pixel of size shows in the width.
  const float at_11 = text->width(face(), "Gain", 11, 1);
  const float at_11_25 = text->width(face(), "Gain", 11.25f, 1);
  EXPECT_NEAR(at_11_25 / at_11, 11.25f / 11.0f, 1e-4);
}

TEST(TextGlyph, CacheKeysSizesInQuarterPixels) {
  const std::vector<std::pair<float, std::uint32_t>> cases{
      {11, 44}, {11.1f, 44}, {11.12f, 44}, {11.125f, 45}, {11.2f, 45}, {0.1f, 0}, {NaN, 0}, {-3, 0}, {1e12f, UINT32_MAX}};
  for (const auto& [size, quarters] : cases) EXPECT_EQ(quarter_pixels(size), quarters) << size;

  Text text;
  const Glyph& a = text.glyph(face(), U'g', 11.1f);
  const Glyph& b = text.glyph(face(), U'g', 11.12f);
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(text.cached_glyphs(), 1u);
}

TEST(TextGlyph, ScaleTwoRasterisesAtTwiceTheSize) {
  Pixmap target = blank(120, 60);
  Text text;
  const TextStyle style{&face(), {1, 1, 1, 1}, 11};
  text.draw(target, "H", style, uniform_transform(1), 2, 20);
  text.draw(target, "H", style, uniform_transform(2), 20, 20);
  EXPECT_EQ(text.cached_glyphs(), 2u);
  const Glyph& small = text.glyph(face(), U'H', 11);
  const Glyph& large = text.glyph(face(), U'H', 22);
  EXPECT_EQ(text.cached_glyphs(), 2u);  // both were cached by the draws
  // Bitmaps straddle pixel edges differently at each size, so their extents agree to 2 pixels.
  EXPECT_NEAR(large.height, 2 * small.height, 2);
  EXPECT_NEAR(large.width, 2 * small.width, 2);
  EXPECT_NEAR(large.advance, 2 * small.advance, 1e-3);
  // A zero size has an empty glyph rather than FreeType's smallest one.
  const Glyph& none = text.glyph(face(), U'H', 0);
  EXPECT_EQ(none.width * none.height, 0);
  EXPECT_EQ(none.advance, 0);
}

TEST(TextBlend, CompositesCoverageExactly) {
  struct Case {
    Pixel destination;
    std::uint8_t coverage;
    Pixel source;
    Pixel expected;
  };
  const Pixel half_red{128, 0, 0, 128};
  const std::vector<Case> cases{
      {{0, 0, 0, 0}, 255, half_red, {128, 0, 0, 128}},
      {{255, 255, 255, 255}, 255, half_red, {255, 127, 127, 255}},
      {{0, 0, 0, 0}, 128, half_red, {64, 0, 0, 64}},
      {{0, 0, 255, 255}, 128, half_red, {64, 0, 191, 255}},
      {{10, 20, 30, 40}, 255, {200, 100, 50, 255}, {200, 100, 50, 255}},  // opaque and covered: replaced
      {{200, 0, 0, 100}, 255, {0, 0, 0, 0}, {100, 0, 0, 100}},           // channels never exceed alpha
      {{90, 80, 70, 200}, 0, {255, 255, 255, 255}, {90, 80, 70, 200}},
  };
  for (const Case& c : cases) {
    const Pixel got = blend_coverage(c.destination, c.coverage, c.source);
    EXPECT_EQ(got, c.expected) << int(got.r) << ' ' << int(got.g) << ' ' << int(got.b) << ' ' << int(got.a);
  }
}

TEST(TextDraw, HalfAlphaRedDrawsAtPremultiplied128) {
  Pixmap target = blank(60, 60);
  Text text;
  text.draw(target, "l", {&face(), {1, 0, 0, 0.5f}, 40}, uniform_transform(1), 10, 50);
  int strongest = 0;
  PixelAccess pixels(target);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      const Pixel p = pixels.get(x, y);
      EXPECT_EQ(p.r, p.a);
      EXPECT_EQ(p.g, 0);
      EXPECT_EQ(p.b, 0);
      strongest = std::max<int>(strongest, p.a);
    }
  }
  EXPECT_EQ(strongest, 128);  // the stem covers whole pixels: floor(0.5 x 255 + 0.5)
}

TEST(TextDraw, FullCoverageOfAnOpaqueColourReplacesTheDestination) {
  Pixmap target = blank(60, 60);
  cairo_t* cr = cairo_create(target.surface());
  cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  const Pixel background = pixel_at(target, 0, 0);
  Text text;
  text.draw(target, "l", {&face(), {1, 1, 1, 1}, 40}, uniform_transform(1), 10, 50);
  std::size_t replaced = 0;
  PixelAccess pixels(target);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      const Pixel p = pixels.get(x, y);
      replaced += p == Pixel{255, 255, 255, 255};
      if (!(p == background)) {
        EXPECT_EQ(p.a, 255);
      }
    }
  }
  EXPECT_GT(replaced, 20u);
}

TEST(TextDraw, TransformMapsLogicalToPixels) {
  // Size 11 at scale 2 moved by (3, 4) lands exactly where size 22 at scale 1 does.
  Pixmap scaled = blank(200, 60), plain = blank(200, 60);
  Text text;
  const Colour white{1, 1, 1, 1};
  const Point end_scaled = text.draw(scaled, "AVo", {&face(), white, 11}, uniform_transform(2, 3, 4), 1, 15);
  const Point end_plain = text.draw(plain, "AVo", {&face(), white, 22}, uniform_transform(1), 5, 34);
  EXPECT_GT(painted_pixels(plain), 100u);
  EXPECT_TRUE(same_pixels(scaled, plain));
  EXPECT_EQ(end_scaled.y, 15);
  EXPECT_FLOAT_EQ(end_scaled.x, 1 + text.width(face(), "AVo", 11, 2));
  EXPECT_FLOAT_EQ(end_plain.x, 5 + text.width(face(), "AVo", 22, 1));
}

TEST(TextDraw, ClipLimitsPixelsButNotThePenPosition) {
  Text text;
  const TextStyle style{&face(), {1, 1, 1, 1}, 20};
  Pixmap whole = blank(200, 40);
  const Point end = text.draw(whole, "Tokens", style, uniform_transform(1), 10, 30);
  EXPECT_FLOAT_EQ(end.x, 10 + text.width(face(), "Tokens", 20, 1));

  struct Case {
    const char* what;
    TextClip clip;
  };
  const std::vector<Case> cases{
      {"left of the text", {0, 0, 8, 40}},
      {"above the text's rows", {0, 0, 200, 5}},
      {"empty", {50, 10, 50, 30}},
      {"middle columns", {30, 0, 60, 40}},
      {"upper rows", {0, 0, 200, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pixmap clipped = blank(200, 40);
    const Point clipped_end = text.draw_clipped(clipped, "Tokens", style, uniform_transform(1), 10, 30, c.clip);
    EXPECT_EQ(clipped_end.x, end.x);
    PixelAccess got(clipped), full(whole);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 200; ++x) {
        const bool inside = x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom;
        EXPECT_EQ(got.get(x, y), inside ? full.get(x, y) : Pixel{}) << x << ',' << y;
      }
    }
  }
}

TEST(TextDraw, GlyphsTallerThanAnEmStillDrawAtTheClipsEdge) {
  // "ĺ" reaches 1.035 em above the baseline: at size 11 its top row lies 12 rows up, beyond a
  // band of one em. A clip holding only the rows above that band must still show that row.
  Text text;
  const TextStyle style{&face(), {1, 1, 1, 1}, 11};
  Pixmap whole = blank(20, 30), clipped = blank(20, 30);
  text.draw(whole, "\xC4\xBA", style, uniform_transform(1), 2, 20);
  text.draw_clipped(clipped, "\xC4\xBA", style, uniform_transform(1), 2, 20, TextClip{0, 0, 20, 9});
  PixelAccess full(whole), got(clipped);
  std::size_t top_row_pixels = 0;
  for (int x = 0; x < 20; ++x) {
    top_row_pixels += full.get(x, 8).a != 0;
    EXPECT_EQ(full.get(x, 7), Pixel{});
    for (int y = 0; y < 30; ++y) EXPECT_EQ(got.get(x, y), y < 9 ? full.get(x, y) : Pixel{}) << x << ',' << y;
  }
  EXPECT_GT(top_row_pixels, 0u);
}

TEST(TextDraw, TextOffThePixmapIsOnlyMeasured) {
  Pixmap target = blank(40, 20);
  Text text;
  const TextStyle style{&face(), {1, 1, 1, 1}, 11};
  const Point end = text.draw(target, "Mix", style, uniform_transform(1), -500, -200);
  EXPECT_EQ(painted_pixels(target), 0u);
  EXPECT_FLOAT_EQ(end.x, -500 + text.width(face(), "Mix", 11, 1));
}

TEST(LetteringDeathTest, ReentrantUseOfTheGlyphCacheStops) {
  EXPECT_DEATH(
      {
        auto outer = lettering().text();
        auto inner = lettering().text();
      },
      "the glyph cache is used from inside another use of it");
}

TEST(FaceDeathTest, AFontThatDoesNotParseStops) {
  static const std::vector<unsigned char> junk(64, 0x5A);
  EXPECT_DEATH(Face(junk, 7), "^embedded font 7 won't parse: .+");
}

}  // namespace
