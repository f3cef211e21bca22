// The embedded font is Jost Medium 3.710 as shipped, and FreeType reads it from memory.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>

#include <string>

#include "assets/fonts.h"

namespace {

TEST(JostMedium, IsTheShippedFileWithItsMetrics) {
  const auto& bytes = quillframe::JOST_MEDIUM;
  ASSERT_EQ(bytes.size(), 61652u);

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  // FreeType does not copy the buffer, so the bytes must outlive the face.
  ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face), 0);

  EXPECT_EQ(std::string(face->family_name), "Jost");
  EXPECT_EQ(std::string(face->style_name), "Medium");
  EXPECT_EQ(face->units_per_EM, 1000);
  EXPECT_EQ(face->ascender, 1070);
  EXPECT_EQ(face->descender, -375);
  const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
  ASSERT_NE(head, nullptr);
  // Font_Revision is 16.16 fixed point, so 65536 stands for 1.0. The tolerance absorbs the
  // rounding of 3.710 to that format yet still tells it from 3.711.
  EXPECT_NEAR(head->Font_Revision / 65536.0, 3.710, 0.0005);
  // The faceplate's lettering needs every letter it prints.
  for (char letter : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.")) {
    // Index 0 is the missing glyph, returned when the font does not map the character.
    EXPECT_NE(FT_Get_Char_Index(face, static_cast<FT_ULong>(letter)), 0u) << letter;
  }

  // The face is released before the library it was opened from.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

}  // namespace
