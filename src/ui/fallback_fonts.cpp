/*
 * Finds a system font for a character by asking fontconfig for a ranked list and trying its
 * entries until one loads and has the glyph. Two caches sit in front of this work: one by
 * character for the answers, one by file and index for the faces. The file cache owns the faces
 * and nothing is removed from it, so the pointers handed out last as long as this object.
 */
#include "ui/fallback_fonts.h"

#include <fontconfig/fontconfig.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace quillframe {

FallbackFonts& FallbackFonts::system() {
  static FallbackFonts fonts;
  return fonts;
}

const Face* FallbackFonts::face_for(char32_t c) {
  // A stored null is an answer too: a character without a font is searched for once, not on every
  // draw.
  if (const auto found = by_character_.find(c); found != by_character_.end()) return found->second;
  if (!started_) {
    // Set before the attempt, so a failed start is not retried and later characters go straight to
    // null.
    started_ = true;
    usable_ = FcInit() == FcTrue;
  }
  const Face* chosen = nullptr;
  if (usable_) {
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, static_cast<FcChar32>(c));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Fontconfig expects both substitutions to be applied to a pattern before it is sorted.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Sorted by closeness; the first that really has the character and draws it in outlines wins.
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    for (int i = 0; fonts && i < fonts->nfont && !chosen; ++i) {
      FcPattern* font = fonts->fonts[i];
      FcCharSet* has = nullptr;
      FcChar8* file = nullptr;
      int index = 0;
      FcBool colour = FcFalse;
      FcBool scalable = FcFalse;
      // `has` and `file` are borrowed from the font set and must not be freed here or used after
      // the set is destroyed.
      if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, c)) continue;
      if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
      FcPatternGetInteger(font, FC_INDEX, 0, &index);
      FcPatternGetBool(font, FC_COLOR, 0, &colour);
      FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
      if (colour || !scalable) continue;
      const Face* face = load(reinterpret_cast<const char*>(file), index);
      // The character set is fontconfig's record; the loaded face has the final word, and a glyph
      // of 0 moves on to the next font.
      if (face && face->glyph_index(c) != 0) chosen = face;
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
  }
  by_character_.emplace(c, chosen);
  return chosen;
}

const Face* FallbackFonts::load(const std::string& file, int index) {
  // The index is part of the key because one collection file can hold several faces.
  const auto key = std::pair{file, index};
  if (const auto found = by_file_.find(key); found != by_file_.end()) return found->second.get();
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::unique_ptr<Face> face =
      in.bad() || bytes.empty() ? nullptr : Face::from_bytes(std::move(bytes), static_cast<std::uint32_t>(index), next_id_++);
  // A file that cannot be read or parsed is stored as null, so it is not read again for the next
  // character.
  return by_file_.emplace(key, std::move(face)).first->second.get();
}

}  // namespace quillframe
