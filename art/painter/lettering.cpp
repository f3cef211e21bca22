/*
 * Sets text in one embedded font: HarfBuzz chooses and places the glyphs, and Cairo draws them
 * through FreeType. Measuring and drawing go through the same shaping step, so a width asked for
 * in advance matches what is drawn later. Shaping works in font units, which are scaled to the
 * style's size. The font objects are made once in the constructor and shared by all calls, and a
 * font that does not load stops the program.
 */
#include "lettering.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <memory>
#include <vector>

#include "assets/fonts.h"
#include "base/diagnostic.h"

namespace quenbury::art {
namespace {

struct Shaped {
  std::vector<cairo_glyph_t> glyphs;  // positions relative to the pen's start
  double width = 0;
};

Shaped shape(hb_font_t* font, std::string_view text, const TextStyle& style) {
  std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), hb_buffer_destroy);
  // The length is passed explicitly because a string_view need not end in a zero byte.
  hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  // Sets script, direction and language from the text, which hb_shape needs to know.
  hb_buffer_guess_segment_properties(buffer.get());
  hb_shape(font, buffer.get(), nullptr, 0);

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
  int units_per_em = hb_face_get_upem(hb_font_get_face(font));
  // The shaper is left at its default scale of one unit per font unit, so this factor is the whole
  // conversion: an advance of 500 with 1000 units per em at size 9 is 4.5.
  const double unit = style.size / units_per_em;

  Shaped shaped;
  double pen = 0;
  for (unsigned i = 0; i < count; ++i) {
    // After shaping, codepoint holds a glyph index and no longer a character. The y offset is
    // negated because HarfBuzz counts upwards and Cairo downwards.
    shaped.glyphs.push_back({infos[i].codepoint, pen + positions[i].x_offset * unit, -positions[i].y_offset * unit});
    pen += positions[i].x_advance * unit;
    // Spacing goes between glyphs only, so centred text is not pushed aside by a gap at its end:
    // three advances of 5 with tracking 1 make 17, not 18. Empty text has width 0.
    if (i + 1 < count) pen += style.tracking;
  }
  shaped.width = pen;
  return shaped;
}

}  // namespace

Lettering::Lettering() {
  // FreeType and HarfBuzz both read these bytes in place without copying them, so the array has to
  // outlive every font object made from it.
  const auto& bytes = quillframe::JOST_MEDIUM;
  if (FT_Init_FreeType(&library_) != 0 ||
      FT_New_Memory_Face(library_, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face_) != 0) {
    quillframe::stop("the embedded Jost Medium font does not load");
  }
  cairo_face_ = cairo_ft_font_face_create_for_ft_face(face_, FT_LOAD_NO_HINTING);
  // cairo keeps scaled fonts past our last reference: the FreeType library, and the face with
  // it, goes when cairo lets go.
  static const cairo_user_data_key_t FACE_KEY{};
  // Cairo identifies the entry by the key's address, which is why the key is static.
  cairo_font_face_set_user_data(cairo_face_, &FACE_KEY, library_,
                                [](void* library) { FT_Done_FreeType(static_cast<FT_Library>(library)); });

  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  shaper_ = hb_font_create(face);
  // The font keeps a reference to the face, and the face to the blob, so the local references can
  // be dropped here.
  hb_face_destroy(face);
  hb_blob_destroy(blob);
}

Lettering::~Lettering() {
  // The library and face are not released here: the callback registered in the constructor does
  // that, and doing it twice would free them while Cairo may still use them.
  hb_font_destroy(shaper_);
  cairo_font_face_destroy(cairo_face_);
}

double Lettering::width(std::string_view text, const TextStyle& style) const {
  return shape(shaper_, text, style).width;
}

// y is the baseline; x is the left end, middle or right end of the text, depending on the
// alignment.
void Lettering::draw(cairo_t* cr, std::string_view text, double x, double y, const TextStyle& style,
                     Align align) const {
  Shaped shaped = shape(shaper_, text, style);
  double left = x;
  if (align == Align::Centre) left -= shaped.width / 2;
  if (align == Align::Right) left -= shaped.width;
  for (cairo_glyph_t& glyph : shaped.glyphs) {
    glyph.x += left;
    glyph.y += y;
  }

  // Font, options and colour are set inside a save and restore, so the caller's drawing state
  // comes back unchanged.
  cairo_save(cr);
  cairo_set_font_face(cr, cairo_face_);
  cairo_set_font_size(cr, style.size);
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinting of shapes and metrics is off so that glyphs stay at the fractional positions computed
  // above, at every pixel density.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_source_rgba(cr, style.colour.r, style.colour.g, style.colour.b, style.colour.a);
  cairo_show_glyphs(cr, shaped.glyphs.data(), static_cast<int>(shaped.glyphs.size()));
  cairo_restore(cr);
}

}  // namespace quenbury::art
