/*
 * Checks, walks, repairs, cuts, trims and writes UTF-8. Reading rests on scan_one(), which matches
 * the lead byte against LEAD_RULES and reports either a character or the length of the broken run.
 * Validation, walking, repair and trimming all go through it and so agree on what is well formed.
 * utf8_cut() looks only at byte ranges, and append_utf8() is the encoding counterpart.
 */
#include "base/utf8.h"

#include <array>
#include <optional>

namespace quillframe {
namespace {

struct Decoded {
  char32_t code_point;
  // Bytes used; for an ill-formed run, how many belong to it, with code_point left at 0.
  std::size_t length;
};

// The well-formed sequences by their lead byte: how many bytes follow it and the range the
// first of them must fall in (the rest are 0x80..0xBF). The narrower second-byte ranges are
// what exclude overlong forms, surrogates and values past U+10FFFF.
struct LeadRule {
  unsigned char first;
  unsigned char last;
  std::size_t trail;
  unsigned char second_min;
  unsigned char second_max;
};
constexpr std::array<LeadRule, 8> LEAD_RULES = {{
    {0xC2, 0xDF, 1, 0x80, 0xBF},
    {0xE0, 0xE0, 2, 0xA0, 0xBF},
    {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x80, 0xBF},
    {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF},
    {0xF4, 0xF4, 3, 0x80, 0x8F},
}};

// What starts at the front of bytes: a well-formed character, or the maximal subpart of an
// ill-formed one (the longest run that begins some well-formed sequence; at least one byte).
struct Scanned {
  bool well_formed;
  Decoded decoded;
};

// `bytes` must not be empty: the lead byte is read without a check.
Scanned scan_one(std::string_view bytes) {
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0x80) return {true, {b0, 1}};
  const LeadRule* rule = nullptr;
  for (const LeadRule& r : LEAD_RULES) {
    if (b0 >= r.first && b0 <= r.last) rule = &r;
  }
  // Lands here for a continuation byte, 0xC0, 0xC1 or 0xF5 and above: none can start a character,
  // so the run is that single byte.
  if (!rule) return {false, {0, 1}};
  // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3 trailing
  // bytes.
  char32_t cp = b0 & (0x3F >> rule->trail);
  for (std::size_t i = 1; i <= rule->trail; ++i) {
    // `i` bytes have matched so far, so E2 82 at the end of the text is one run of length 2.
    if (i >= bytes.size()) return {false, {0, i}};
    const auto b = static_cast<unsigned char>(bytes[i]);
    const unsigned char lo = i == 1 ? rule->second_min : 0x80;
    const unsigned char hi = i == 1 ? rule->second_max : 0xBF;
    if (b < lo || b > hi) return {false, {0, i}};
    // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  return {true, {cp, rule->trail + 1}};
}

// Decodes one well-formed UTF-8 sequence at the start of bytes, or nothing.
std::optional<Decoded> decode_one(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const Scanned scanned = scan_one(bytes);
  if (!scanned.well_formed) return std::nullopt;
  return scanned.decoded;
}

// Tries tails of 1 to 4 bytes. The decoded length must equal the tail's, or a stray byte after a
// character would be taken as part of it: 61 80 gives nothing.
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

char32_t next_char(std::string_view text, std::size_t& at) {
  const Scanned scanned = scan_one(text.substr(at));
  if (!scanned.well_formed) {
    // Steps one byte, not the run's length: E2 82 gives two marks here and one in utf8_lenient().
    ++at;
    return REPLACEMENT_CHARACTER;
  }
  at += scanned.decoded.length;
  return scanned.decoded.code_point;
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
  // Only a starting size: a stray byte grows to the three bytes of its mark.
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const Scanned scanned = scan_one(bytes);
    if (scanned.well_formed) {
      out.append(bytes.substr(0, scanned.decoded.length));
    } else {
      append_utf8(out, REPLACEMENT_CHARACTER);
    }
    bytes.remove_prefix(scanned.decoded.length);
  }
  return out;
}

std::string_view utf8_cut(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t end = max_bytes;
  while (true) {
    // `end` is the first byte left out, in range because the text is longer than max_bytes. For 61
    // C3 A9 cut at 2, A9 is a continuation byte, so `end` drops to 1 and 61 remains.
    const auto b = static_cast<unsigned char>(text[end]);
    if (b < 0x80 || b > 0xBF) return text.substr(0, end);
    if (end == 0) return {};
    --end;
  }
}

std::string_view trim_unicode_space_start(std::string_view text) {
  // Stops at an empty text as well as at an ill-formed byte.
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

void append_utf8(std::string& out, char32_t c) {
  // Replaced before the length is chosen, so the mark takes the three-byte branch below.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = REPLACEMENT_CHARACTER;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace quillframe
