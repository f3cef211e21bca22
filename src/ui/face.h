#pragma once
// Face: a TrueType font parsed for the text engine, with an id that tells faces apart in a
// shared glyph cache. Glyphs come from FreeType, unhinted; pair kerning comes from the font's
// GPOS kern feature through HarfBuzz, cached per character pair. One thread only.

#include <cstdint>
#include <span>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ui/glyph.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace quillframe {

struct LineMetrics {
  float ascent = 0;   // pixels above the baseline
  float descent = 0;  // negative: pixels below it
  friend constexpr bool operator==(const LineMetrics&, const LineMetrics&) = default;
};

class Face {
 public:
  // The bytes must outlive the face. A font that does not parse stops the program with
  // "embedded font {id} won't parse: {reason}": fonts are compiled into the program.
  Face(std::span<const unsigned char> font, std::uint32_t id);
  // A face of a font file from outside (the face at `index` of a collection), which keeps the
  // bytes; nothing when they do not parse or the font has no outlines.
  static std::unique_ptr<Face> from_bytes(std::vector<unsigned char> bytes, std::uint32_t index, std::uint32_t id);
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  std::uint32_t id() const { return id_; }
  std::uint32_t units_per_em() const { return units_per_em_; }
  // The glyph of a character; 0 (the missing-glyph box) when the font has none.
  std::uint32_t glyph_index(char32_t c) const;

  // The font's ascent and descent scaled to `size` pixels, or 0.8 and -0.2 of the size for a
  // font without them.
  LineMetrics line_metrics(float size) const;

  // How far any glyph reaches above or below the baseline, in ems; at least 1.
  float reach_em() const { return reach_em_; }

  // The kerning between the glyphs of two characters side by side, in font units.
  float kerning(char32_t left, char32_t right) const;

  // The glyph rasterised at pixel size quarters / 4.
  Glyph rasterise(std::uint32_t glyph, std::uint32_t quarters) const;

 private:
  explicit Face(std::uint32_t id) : id_(id) {}
  // Parses the font; the FreeType error, 0 when it parsed.
  int open(std::span<const unsigned char> font, std::uint32_t index);
  float shape_kerning(char32_t left, char32_t right) const;

  std::vector<unsigned char> owned_;  // the bytes of a font from outside

  FT_LibraryRec_* library_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
  hb_font_t* shaper_ = nullptr;
  std::uint32_t id_;
  std::uint32_t units_per_em_ = 1000;
  float reach_em_ = 1;
  bool has_line_metrics_ = false;
  float ascent_units_ = 0;
  float descent_units_ = 0;
  mutable std::unordered_map<std::uint64_t, float> kerning_;  // by (left character, right character)
};

}  // namespace quillframe
