/*
 * Lays out one line of UTF-8 text and blends its glyphs into a pixmap. Measuring and drawing walk
 * the characters the same way, adding kerning against the previous character and then the glyph's
 * advance, and both fill and read the same cache. A glyph not yet cached comes from the given
 * face, else from a system font, else it is a drawn box. Drawing rounds glyph positions to whole
 * pixels, while the pen itself stays fractional.
 */
#include "ui/text.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>

#include "base/numeric.h"
#include "base/utf8.h"
#include "ui/fallback_fonts.h"
#include "ui/text_blend.h"

namespace quillframe {
namespace {

// floor(c x 255 + 0.5) within 0..255; NaN gives 0.
std::uint8_t colour_byte(float c) {
  // The clamp comes before the cast because converting an out-of-range float to an integer is
  // undefined.
  return static_cast<std::uint8_t>(nan_clamp(std::floor(c * 255.0f + 0.5f), 0.0f, 255.0f));
}

float premultiplied(float channel, float alpha) {
  // An infinite channel times zero alpha is NaN; this and any infinite product become 0, which
  // std::clamp alone would not ensure.
  const float product = channel * alpha;
  return std::isfinite(product) ? std::clamp(product, 0.0f, 1.0f) : 0.0f;
}

Pixel source_colour(Colour colour) {
  if (colour.a != 1.0f) {
    colour.r = premultiplied(colour.r, colour.a);
    colour.g = premultiplied(colour.g, colour.a);
    colour.b = premultiplied(colour.b, colour.a);
  }
  return {colour_byte(colour.r), colour_byte(colour.g), colour_byte(colour.b), colour_byte(colour.a)};
}

// Half-open pixel ranges of the target that drawing may touch.
struct PixelClip {
  std::int64_t top, bottom, left, right;
};

PixelClip pixel_clip(const Pixmap& target, const std::optional<TextClip>& clip, float s, float tx, float ty) {
  const std::int64_t width = target.width(), height = target.height();
  if (!clip) return {0, height, 0, width};
  // Both edges of a side round the same way, so two clips that share a logical edge meet without
  // overlap or gap. A clip wholly off the target gives a range whose start is not below its end,
  // which draws nothing.
  return {std::max(round_to<std::int64_t>(clip->top * s + ty), std::int64_t{0}),
          std::min(round_to<std::int64_t>(clip->bottom * s + ty), height),
          std::max(round_to<std::int64_t>(clip->left * s + tx), std::int64_t{0}),
          std::min(round_to<std::int64_t>(clip->right * s + tx), width)};
}

void composite(PixelAccess& pixels, const Glyph& glyph, std::int64_t baseline, std::int64_t pen,
               const PixelClip& clip, Pixel colour) {
  for (std::int32_t i = 0; i < glyph.height; ++i) {
    // Coverage rows run from the top down. With baseline 20, ymin 0 and height 7 the glyph fills
    // rows 13 to 19, just above the baseline row; ymin -2 moves it to rows 15 to 21.
    const std::int64_t row = baseline - glyph.ymin - glyph.height + i;
    if (row < clip.top || row >= clip.bottom) continue;
    for (std::int32_t j = 0; j < glyph.width; ++j) {
      const std::int64_t column = pen + glyph.xmin + j;
      if (column < clip.left || column >= clip.right) continue;
      const std::uint8_t c = glyph.coverage[static_cast<std::size_t>(i) * glyph.width + j];
      if (c == 0) continue;
      const int x = static_cast<int>(column), y = static_cast<int>(row);
      pixels.set(x, y, blend_coverage(pixels.get(x, y), c, colour));
    }
  }
}

// Characters that are invisible by nature: joiners, marks of direction, variation selectors, the
// soft hyphen and the tags. They take no room and are never drawn as missing.
constexpr std::array<std::pair<char32_t, char32_t>, 9> INVISIBLE = {{
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x180B, 0x180F}, {0x200B, 0x200F}, {0x202A, 0x202E},
    {0x2060, 0x206F}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xE0000, 0xE0FFF},
}};

bool invisible(char32_t c) {
  return std::any_of(INVISIBLE.begin(), INVISIBLE.end(), [c](const auto& range) { return c >= range.first && c <= range.second; });
}

// The glyph drawn for a character no font has: an outlined box of the size of a capital,
// with a little room either side, so that the text shows that something is there.
Glyph missing_box(std::uint32_t quarters) {
  // At 44 quarters the size is 11 pixels: advance 8, width 6, height 8, left offset 1 and stroke
  // 1.
  const float pixels = static_cast<float>(quarters) / 4.0f;
  Glyph box;
  box.advance = std::round(0.7f * pixels);
  box.width = std::max(3, static_cast<std::int32_t>(std::lround(0.5f * pixels)));
  box.height = std::max(3, static_cast<std::int32_t>(std::lround(0.7f * pixels)));
  box.xmin = std::max(0, static_cast<std::int32_t>(std::lround((box.advance - static_cast<float>(box.width)) / 2)));
  // Very small sizes hit the minimum width of 3, so the advance is widened to keep the box apart
  // from the next glyph. At 1 pixel it grows from 1 to 5.
  box.advance = std::max(box.advance, static_cast<float>(box.width + 2));
  box.ymin = 0;
  const std::int32_t stroke = std::max(1, static_cast<std::int32_t>(std::lround(pixels / 14.0f)));
  box.coverage.assign(static_cast<std::size_t>(box.width) * box.height, 0);
  for (std::int32_t row = 0; row < box.height; ++row) {
    for (std::int32_t column = 0; column < box.width; ++column) {
      const bool edge = row < stroke || row >= box.height - stroke || column < stroke || column >= box.width - stroke;
      if (edge) box.coverage[static_cast<std::size_t>(row) * box.width + column] = 255;
    }
  }
  return box;
}

bool has_ink(const Glyph& glyph) {
  return std::any_of(glyph.coverage.begin(), glyph.coverage.end(), [](std::uint8_t c) { return c != 0; });
}

// The font's glyph; for a character it lacks, the glyph of a system font that has it, else the box.
Glyph glyph_of(const Face& face, char32_t c, std::uint32_t quarters) {
  // Index 0 means the face lacks the character. The face is asked first, so even a character
  // listed as invisible uses the face's own glyph when there is one.
  if (const std::uint32_t index = face.glyph_index(c); index != 0) return face.rasterise(index, quarters);
  // Control characters and invisible ones get an empty glyph here, before the fallback search, so
  // they never turn into a box.
  if (invisible(c) || c < 0x20 || (c >= 0x7F && c < 0xA0)) return Glyph{};
  if (const Face* fallback = FallbackFonts::system().face_for(c)) {
    Glyph glyph = fallback->rasterise(fallback->glyph_index(c), quarters);
    // A fallback glyph without a single covered pixel would hide that a character is there, so the
    // box replaces it.
    if (has_ink(glyph)) return glyph;
  }
  return missing_box(quarters);
}

}  // namespace

std::uint32_t quarter_pixels(float pixel_size) { return round_to<std::uint32_t>(pixel_size * 4.0f); }

std::size_t Text::KeyHash::operator()(const Key& k) const {
  // The character fills the high 32 bits and the size the low 32, so different pairs never pack to
  // the same number. The shift below then folds high bits into the low ones, which bucket
  // selection may depend on.
  const std::uint64_t h = (std::uint64_t{k.c} << 32 | k.quarters) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h ^ (h >> 29) ^ std::uint64_t{k.face} * 0xC2B2AE3D27D4EB4Full);
}

const Glyph& Text::glyph(const Face& face, char32_t c, float pixel_size) {
  const Key key{c, face.id(), quarter_pixels(pixel_size)};
  const auto found = glyphs_.find(key);
  if (found != glyphs_.end()) return found->second;
  // Rasterising from the key's quarters, not from pixel_size, makes the cached glyph independent
  // of which caller came first: 11.0 and 11.1 both give 44 and share one glyph. The returned
  // reference outlives later insertions, since a rehash of an unordered_map does not move its
  // elements.
  return glyphs_.emplace(key, glyph_of(face, c, key.quarters)).first->second;
}

// Sums in pixels at the drawn scale and divides at the end, so the result follows the advances
// that drawing uses. The scale must not be zero.
float Text::width(const Face& face, std::string_view text, float size, float scale) {
  const float pixels = size * scale;
  const float em = static_cast<float>(face.units_per_em());
  float sum = 0;
  std::optional<char32_t> previous;
  for_each_char(text, [&](char32_t c) {
    // Kerning is in font units: -100 with 1000 units per em at 22 pixels moves the pen by -2.2. It
    // uses the exact size, not the quarter-pixel one.
    if (previous) sum += face.kerning(*previous, c) * pixels / em;
    sum += glyph(face, c, pixels).advance;
    previous = c;
  });
  return sum / scale;
}

Point Text::draw_clipped(Pixmap& target, std::string_view text, const TextStyle& style, const Transform& transform,
                         float x, float baseline, std::optional<TextClip> clip) {
  // The style must carry a face, as it is dereferenced unchecked. Only xx, x0 and y0 of the
  // transform are read, so a turn or a separate y scale would be ignored.
  const Face& face = *style.face;
  const float s = static_cast<float>(transform.xx);
  const float tx = static_cast<float>(transform.x0);
  const float ty = static_cast<float>(transform.y0);
  const Pixel colour = source_colour(style.colour);
  // The baseline is rounded once for the whole line, which keeps all glyphs on the same pixel row.
  const std::int64_t row = round_to<std::int64_t>(baseline * s + ty);
  const float pixels = style.size * s;
  const float em = static_cast<float>(face.units_per_em());
  const PixelClip bounds = pixel_clip(target, clip, s, tx, ty);

  // Text whose rows lie outside the clip is only measured. The band reaches as far from the
  // baseline as the font's tallest glyph, which may be more than one em ("ĺ" is 1.035 em).
  const std::int64_t reach = saturate_cast<std::int32_t>(std::ceil(pixels * face.reach_em()));
  const bool compositing = bounds.top < bounds.bottom && bounds.left < bounds.right &&
                           row - reach < bounds.bottom && row + reach > bounds.top;
  std::optional<PixelAccess> access;
  // Pixel access is opened once for the whole string, and only when some glyph may land inside the
  // clip.
  if (compositing) access.emplace(target);

  float pen = x * s + tx;
  std::optional<char32_t> previous;
  for_each_char(text, [&](char32_t c) {
    if (previous) pen += face.kerning(*previous, c) * pixels / em;
    const Glyph& g = glyph(face, c, pixels);
    // Only this copy of the pen is rounded, so rounding errors do not add up along the line. The
    // glyph is fetched even when nothing is drawn, because its advance moves the pen.
    if (access) composite(*access, g, row, round_to<std::int64_t>(pen), bounds, colour);
    pen += g.advance;
    previous = c;
  });
  return {(pen - tx) / s, baseline};
}

}  // namespace quillframe
