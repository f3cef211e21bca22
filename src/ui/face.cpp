/*
 * Opens one font in two libraries over the same bytes: FreeType supplies character lookup and
 * glyph bitmaps, HarfBuzz supplies advances, line metrics and kerning. Both constructors' paths
 * end in `open`, which must succeed before any other method is used, since the rest rely on its
 * handles. HarfBuzz stays in font units and each method scales to pixels itself, while rasterising
 * changes the size held by the FreeType face. That, and the kerning cache filled from a const
 * method, is why const calls still alter shared state.
 */
#include "ui/face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "base/diagnostic.h"

namespace quillframe {
namespace {

// FreeType returns null here when it is built without its error strings, so the number is the
// fallback.
std::string error_text(FT_Error error) {
  const char* text = FT_Error_String(error);
  return text ? text : "FreeType error " + std::to_string(error);
}

// The array of five is four tag letters and the terminator; the global range makes the setting
// cover the whole buffer.
constexpr hb_feature_t feature(const char (&tag)[5], bool on) {
  return {HB_TAG(tag[0], tag[1], tag[2], tag[3]), on ? 1u : 0u, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
}

// Pair kerning only: every feature HarfBuzz applies by default to horizontal text is off except
// kern, so the pair stays two glyphs and only their advances change.
constexpr std::array<hb_feature_t, 15> KERNING_ONLY{
    feature("kern", true),  feature("ccmp", false), feature("locl", false), feature("rlig", false),
    feature("rclt", false), feature("calt", false), feature("clig", false), feature("liga", false),
    feature("mark", false), feature("mkmk", false), feature("curs", false), feature("dist", false),
    feature("abvm", false), feature("blwm", false), feature("rvrn", false),
};

}  // namespace

Face::Face(std::span<const unsigned char> font, std::uint32_t id) : id_(id) {
  if (const FT_Error error = open(font, 0); error != 0) {
    stop("embedded font " + std::to_string(id) + " won't parse: " + error_text(error));
  }
}

std::unique_ptr<Face> Face::from_bytes(std::vector<unsigned char> bytes, std::uint32_t index, std::uint32_t id) {
  std::unique_ptr<Face> face(new Face(id));
  // The bytes must reach their final home before `open`, because both libraries keep pointers into
  // them. If parsing fails, the destructor frees whatever was already created.
  face->owned_ = std::move(bytes);
  if (face->open(face->owned_, index) != 0) return nullptr;
  return face;
}

int Face::open(std::span<const unsigned char> font, std::uint32_t index) {
  FT_Error error = FT_Init_FreeType(&library_);
  if (error == 0) {
    error = FT_New_Memory_Face(library_, font.data(), static_cast<FT_Long>(font.size()), static_cast<FT_Long>(index),
                               &face_);
  }
  // A font with bitmaps only is refused: the code below divides by the units per em, which are
  // meaningful for scalable fonts.
  if (error == 0 && !FT_IS_SCALABLE(face_)) error = FT_Err_Invalid_File_Format;
  if (error != 0) return error;
  units_per_em_ = face_->units_per_EM;
  // `yMin` is negative below the baseline, hence the sign change. With 1000 units per em, a `yMax`
  // of 1100 and a `yMin` of -250 give 1.1 ems; 950 and -250 give 1, as the em itself is the floor.
  const FT_Pos reach = std::max({face_->bbox.yMax, -face_->bbox.yMin, FT_Pos{face_->units_per_EM}});
  reach_em_ = static_cast<float>(reach) / static_cast<float>(units_per_em_);

  // Read-only mode without a destroy callback means HarfBuzz neither copies nor frees the bytes.
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(font.data()), static_cast<unsigned>(font.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, index);
  shaper_ = hb_font_create(face);  // scaled in font units
  // The font holds a reference to the face and the face to the blob, so the local references can
  // go at once.
  hb_face_destroy(face);
  hb_blob_destroy(blob);

  hb_position_t ascent = 0, descent = 0;
  // Both metrics must be found; with only one, `line_metrics` uses its fixed proportions for the
  // two.
  has_line_metrics_ = hb_ot_metrics_get_position(shaper_, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascent) &&
                      hb_ot_metrics_get_position(shaper_, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descent);
  ascent_units_ = static_cast<float>(ascent);
  descent_units_ = static_cast<float>(descent);
  return 0;
}

Face::~Face() {
  // The FreeType face must go before its library. `owned_` is destroyed after this body, so the
  // bytes outlast every handle that points into them.
  if (shaper_) hb_font_destroy(shaper_);
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
}

std::uint32_t Face::glyph_index(char32_t c) const { return FT_Get_Char_Index(face_, c); }

LineMetrics Face::line_metrics(float size) const {
  if (!has_line_metrics_) return {0.8f * size, -0.2f * size};
  const float em = static_cast<float>(units_per_em_);
  // With 2048 units per em, an ascent of 1536 at size 16 gives 1536 * 16 / 2048 = 12 pixels.
  return {ascent_units_ * size / em, descent_units_ * size / em};
}

// The left character fills the high half of the key, so AV and VA are separate entries. Pairs
// without kerning are stored as 0 and are not shaped again.
float Face::kerning(char32_t left, char32_t right) const {
  // Keyed by the characters, so that text drawn every frame looks up no glyph index here.
  const std::uint64_t pair = std::uint64_t{left} << 32 | right;
  const auto found = kerning_.find(pair);
  if (found != kerning_.end()) return found->second;
  const float units = shape_kerning(left, right);
  kerning_.emplace(pair, units);
  return units;
}

// Shapes the pair with kerning alone and compares the advances with the nominal ones.
float Face::shape_kerning(char32_t left, char32_t right) const {
  hb_buffer_t* buffer = hb_buffer_create();
  const std::array<hb_codepoint_t, 2> pair{left, right};
  hb_buffer_add_codepoints(buffer, pair.data(), 2, 0, 2);
  // Direction, script and language are set by hand and not guessed from the text, so every pair is
  // shaped under the same left-to-right Latin rules.
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
  hb_buffer_set_language(buffer, hb_language_from_string("en", -1));
  hb_shape(shaper_, buffer, KERNING_ONLY.data(), KERNING_ONLY.size());

  unsigned count = 0;
  const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
  float kerning = 0;
  // The sums compare only if the pair is still two glyphs; any other count leaves the kerning at
  // 0.
  if (count == 2) {
    hb_position_t shaped = 0, nominal = 0;
    for (unsigned i = 0; i < 2; ++i) {
      shaped += positions[i].x_advance;
      nominal += hb_font_get_glyph_h_advance(shaper_, glyphs[i].codepoint);
    }
    // Nominal advances of 700 and 650 that shape to a total of 1276 give 1276 - 1350 = -74:
    // negative pulls the pair together.
    kerning = static_cast<float>(shaped - nominal);
  }
  hb_buffer_destroy(buffer);
  return kerning;
}

// Failure is not reported: a size of 0 gives a default glyph, and a later failure gives one with
// an advance but no coverage, so text keeps its spacing.
Glyph Face::rasterise(std::uint32_t glyph, std::uint32_t quarters) const {
  Glyph out;
  if (quarters == 0) return out;
  const float pixels = static_cast<float>(quarters) / 4.0f;
  // The design advance, scaled; used when FreeType cannot load the glyph at this size.
  out.advance = static_cast<float>(hb_font_get_glyph_h_advance(shaper_, glyph)) * pixels /
                static_cast<float>(units_per_em_);

  // 26.6 points at 72 dots per inch: one point is one pixel, a quarter pixel is 16.
  if (FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(quarters) * 16, 72, 72) != 0) return out;
  // Embedded bitmaps are skipped so that the outline is what gets rendered.
  if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return out;
  FT_GlyphSlot slot = face_->glyph;
  out.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;  // unhinted, unrounded
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;

  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
  out.width = static_cast<std::int32_t>(bitmap.width);
  out.height = static_cast<std::int32_t>(bitmap.rows);
  out.xmin = slot->bitmap_left;
  // `bitmap_top` is the top edge above the baseline. A top of 10 with 13 rows puts the bottom edge
  // at -3, below the baseline.
  out.ymin = slot->bitmap_top - out.height;
  out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
  for (std::int32_t row = 0; row < out.height; ++row) {
    // A negative pitch means the bottom row comes first in memory, so rows are taken from the far
    // end. `coverage` is top row first either way, and copying only `width` bytes drops the row
    // padding.
    const unsigned char* source =
        bitmap.pitch >= 0 ? bitmap.buffer + row * bitmap.pitch
                          : bitmap.buffer + (out.height - 1 - row) * -bitmap.pitch;
    std::copy(source, source + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(row) * out.width);
  }
  return out;
}

}  // namespace quillframe
