#pragma once
// Text: the glyph cache and the one-line text engine. Glyphs are cached per character, face and
// size in quarter pixels, never evicted; text is measured and drawn left to right with the
// font's advances and pair kerning, and composited straight into premultiplied pixmaps.

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "ui/colour.h"
#include "ui/face.h"
#include "ui/geom.h"
#include "ui/glyph.h"
#include "ui/pixmap.h"
#include "ui/transform.h"

namespace quillframe {

struct TextStyle {
  const Face* face = nullptr;
  Colour colour;     // straight
  float size = 11;   // logical pixels
};

// A clip rectangle in logical coordinates, by its edges.
struct TextClip {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

// A pixel size as the cache keys it: size x 4 rounded with halves away from zero, saturated.
std::uint32_t quarter_pixels(float pixel_size);

class Text {
 public:
  // The glyph of a character at a pixel size, rasterised on first use.
  const Glyph& glyph(const Face& face, char32_t c, float pixel_size);

  // The advance width in logical pixels of the text at logical size `size` drawn at `scale`.
  float width(const Face& face, std::string_view text, float size, float scale);

  // Draws the text with its pen starting at (x, baseline), logical, into pixels of the target
  // through `transform` (a uniform scale and a translation), only inside the clip. Gives the
  // pen position after the text (logical; the baseline unchanged), clipped or not.
  Point draw_clipped(Pixmap& target, std::string_view text, const TextStyle& style, const Transform& transform,
                     float x, float baseline, std::optional<TextClip> clip);
  Point draw(Pixmap& target, std::string_view text, const TextStyle& style, const Transform& transform, float x,
             float baseline) {
    return draw_clipped(target, text, style, transform, x, baseline, std::nullopt);
  }

  std::size_t cached_glyphs() const { return glyphs_.size(); }

 private:
  struct Key {
    char32_t c;
    std::uint32_t face;
    std::uint32_t quarters;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  std::unordered_map<Key, Glyph, KeyHash> glyphs_;
};

}  // namespace quillframe
