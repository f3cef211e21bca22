#include "base/utf8.h"

#include <array>
#include <optional>

namespace quillframe {
namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// Decodes one well-formed UTF-8 sequence at the start of bytes, or nothing.
std::optional<Decoded> decode_one(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0x80) return Decoded{b0, 1};
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (bytes.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return Decoded{cp, length};
}

std::optional<Decoded> decode_last(std::string_view bytes) {
  for (std::size_t back = 1; back <= 4 && back <= bytes.size(); ++back) {
    auto tail = bytes.substr(bytes.size() - back);
    if (auto d = decode_one(tail); d && d->length == back) return d;
  }
  return std::nullopt;
}

constexpr std::array<char32_t, 25> WHITE_SPACE = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

}  // namespace

bool is_unicode_space(char32_t code_point) {
  for (char32_t c : WHITE_SPACE)
    if (c == code_point) return true;
  return false;
}

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    auto d = decode_one(bytes);
    if (!d) return false;
    bytes.remove_prefix(d->length);
  }
  return true;
}

std::string utf8_lenient(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    if (auto d = decode_one(bytes)) {
      out.append(bytes.substr(0, d->length));
      bytes.remove_prefix(d->length);
    } else {
      out.append("\xEF\xBF\xBD");
      bytes.remove_prefix(1);
    }
  }
  return out;
}

std::string_view utf8_cut(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t end = max_bytes;
  while (true) {
    const auto b = static_cast<unsigned char>(text[end]);
    if (b < 0x80 || b > 0xBF) return text.substr(0, end);
    if (end == 0) return {};
    --end;
  }
}

std::string_view trim_unicode_space_start(std::string_view text) {
  while (auto d = decode_one(text)) {
    if (!is_unicode_space(d->code_point)) break;
    text.remove_prefix(d->length);
  }
  return text;
}

std::string_view trim_unicode_space(std::string_view text) {
  text = trim_unicode_space_start(text);
  while (auto d = decode_last(text)) {
    if (!is_unicode_space(d->code_point)) break;
    text.remove_suffix(d->length);
  }
  return text;
}

}  // namespace quillframe
