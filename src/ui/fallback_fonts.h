#pragma once
// FallbackFonts: faces from the system's fonts, found through fontconfig, for the characters the
// editor's own font lacks (a folder named with an emoji, pasted CJK text): the first scalable,
// non-colour font that has the character, each file loaded once and kept. A character no font
// has is drawn by the text engine as a visible box. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "ui/face.h"

namespace quillframe {

class FallbackFonts {
 public:
  // The process's one set, over the system's fontconfig setup.
  static FallbackFonts& system();

  // A face that has the character, or null when no font of the system has it.
  const Face* face_for(char32_t c);

 private:
  const Face* load(const std::string& file, int index);

  bool started_ = false;
  bool usable_ = false;  // fontconfig found its setup
  std::unordered_map<char32_t, const Face*> by_character_;
  std::map<std::pair<std::string, int>, std::unique_ptr<Face>> by_file_;
  std::uint32_t next_id_ = FIRST_ID;
  // Ids of their own, above any id the program's embedded fonts use.
  static constexpr std::uint32_t FIRST_ID = 0x80000000u;
};

}  // namespace quillframe
