/*
 * Decodes one sequence, its lead byte fixing the length and the smallest value allowed; each
 * failure still advances one byte, so for_each_char comes to an end.
 */
#include "ui/utf8_chars.h"

namespace quillframe {

char32_t next_char(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  std::size_t length;
  char32_t value;
  char32_t smallest;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    ++at;
    return REPLACEMENT_CHARACTER;
  }
  // Checked before the loop, which would otherwise read past the text.
  if (text.size() - at < length) {
    ++at;
    return REPLACEMENT_CHARACTER;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) {
      ++at;
      return REPLACEMENT_CHARACTER;
    }
    // E2 82 AC builds 0x2, 0x82, then 0x20AC.
    value = value << 6 | (next & 0x3F);
  }
  // E0 80 80 decodes to 0, below 0x800, so it is overlong; F4 90 80 80 gives 0x110000, past the
  // last code point.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++at;
    return REPLACEMENT_CHARACTER;
  }
  at += length;
  return value;
}

}  // namespace quillframe
