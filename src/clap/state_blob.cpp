/*
 * Writes and reads the host-state blob: a 12-byte header of magic, version and count, then 8 bytes
 * per parameter, the zoom, and a counted list of text pairs. Encoding uses the current version,
 * while decoding also takes the older ones, which end sooner. decode_state checks the fixed-size
 * part once up front and then reads it without further tests; the texts vary in length, so
 * decode_ui checks each read. A decoding error returns no partial state.
 */
#include "clap/state_blob.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

#include "base/utf8.h"
#include "clap/param_ids.h"
#include "host/zoom.h"

namespace quillframe {
namespace {

constexpr std::uint8_t MAGIC[4] = {'Q', 'L', 'F', 'M'};

// Low byte first, whatever the machine's own order: 0x1234 is written as 34 12.
void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_f32(std::vector<std::uint8_t>& out, float v) { put_u32(out, std::bit_cast<std::uint32_t>(v)); }

// UI_TEXT_MAX is the largest length 16 bits can hold, so after the cut the prefix matches the
// bytes that follow it.
void put_text(std::vector<std::uint8_t>& out, std::string_view text) {
  const std::string_view cut = utf8_cut(text, UI_TEXT_MAX);
  put_u16(out, static_cast<std::uint16_t>(cut.size()));
  out.insert(out.end(), cut.begin(), cut.end());
}

// Reads little-endian fields; every offset and length is checked in 64 bits.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, std::uint64_t offset) : bytes_(bytes), at_(offset) {}

  // An offset at or past the end gives 0 rather than wrapping round, so the reads below fail
  // cleanly for any starting offset.
  std::uint64_t remaining() const { return at_ >= bytes_.size() ? 0 : bytes_.size() - at_; }

  std::optional<std::uint32_t> u32() {
    if (remaining() < 4) return std::nullopt;
    std::uint32_t v = 0;
    // Goes from the last byte to the first, since the highest byte is stored last.
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[at_ + i];
    at_ += 4;
    return v;
  }
  std::optional<std::uint16_t> u16() {
    if (remaining() < 2) return std::nullopt;
    const auto v = static_cast<std::uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    at_ += 2;
    return v;
  }
  std::optional<float> f32() {
    auto bits = u32();
    if (!bits) return std::nullopt;
    return std::bit_cast<float>(*bits);
  }
  std::optional<std::string> text() {
    auto length = u16();
    // A length of 0 is a valid empty text; nothing is returned only when the prefix or the bytes
    // it promises run past the end.
    if (!length || remaining() < *length) return std::nullopt;
    std::string_view raw(reinterpret_cast<const char*>(bytes_.data() + at_), *length);
    at_ += *length;
    return utf8_lenient(raw);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint64_t at_;
};

}  // namespace

std::string DecodeError::text() const {
  switch (kind) {
    case Kind::BadMagic:
      return "not quillframe state (bad magic)";
    case Kind::Newer:
      return "state version " + std::to_string(version) +
             " is newer than this build supports (" + std::to_string(STATE_VERSION) + ")";
    case Kind::Truncated:
      break;
  }
  return "state is truncated";
}

std::vector<std::uint8_t> encode_state(std::span<const std::uint32_t> ids,
                                       std::span<const float> values, const UiPairs& ui,
                                       float zoom) {
  const std::size_t count = std::min(ids.size(), values.size());
  std::vector<std::uint8_t> out;
  // The 20 bytes are magic, version, count, zoom and UI count at 4 each; the texts grow the buffer
  // beyond that.
  out.reserve(20 + 8 * count);
  for (const std::uint8_t byte : MAGIC) out.push_back(byte);
  put_u32(out, STATE_VERSION);
  put_u32(out, static_cast<std::uint32_t>(count));  // the pairs that follow, however the lists differ
  for (std::size_t i = 0; i < count; ++i) {
    put_u32(out, ids[i]);
    put_f32(out, values[i]);
  }
  put_f32(out, zoom);
  put_u32(out, static_cast<std::uint32_t>(ui.size()));
  for (const auto& [key, value] : ui) {
    put_text(out, key);
    put_text(out, value);
  }
  return out;
}

std::variant<DecodedState, DecodeError> decode_state(std::span<const std::uint8_t> bytes,
                                                     const ParamIds& ids) {
  using Kind = DecodeError::Kind;
  if (bytes.size() < 4 || std::memcmp(bytes.data(), MAGIC, 4) != 0) return DecodeError{Kind::BadMagic};
  // Guarantees the version and count, so the two header reads can be dereferenced unchecked.
  if (bytes.size() < 12) return DecodeError{Kind::Truncated};
  Reader header(bytes, 4);
  const std::uint32_t version = *header.u32();
  if (version < 1 || version > STATE_VERSION) return DecodeError{Kind::Newer, version};
  const std::uint64_t count = *header.u32();
  const std::uint64_t zoom_bytes = version == 1 ? 0 : 4;
  const std::uint64_t size = bytes.size();
  // Dividing the bytes left, rather than multiplying the count, compares without overflow. A
  // version 3 blob of 40 bytes leaves 24 after header and zoom, room for 3 pairs, so a count of 4
  // is truncated. The unchecked reads of pairs and zoom below rely on this test.
  if (size < 12 + zoom_bytes || (size - 12 - zoom_bytes) / 8 < count) return DecodeError{Kind::Truncated};

  DecodedState state;
  Reader entries(bytes, 12);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint32_t id = *entries.u32();
    const float value = *entries.f32();
    // Ids this product does not know are skipped, so the other values still load; a repeated id
    // keeps all its entries in order.
    if (auto index = ids.index(id)) state.values.emplace_back(*index, value);
  }
  if (version >= 2) {
    const float zoom = *entries.f32();
    if (std::isfinite(zoom)) state.zoom = nearest_zoom(zoom);
  }
  if (version >= 3) {
    // The texts start after the 12-byte header, the pairs and the 4-byte zoom: with 3 pairs, at
    // byte 40.
    auto ui = decode_ui(bytes, 16 + 8 * count);
    if (auto* error = std::get_if<DecodeError>(&ui)) return *error;
    state.ui = std::move(std::get<UiPairs>(ui));
  }
  return state;
}

// The stored count only limits the loop and reserves no memory, so a count larger than the data
// ends as Truncated at the first missing text. Bytes after the last pair are ignored.
std::variant<UiPairs, DecodeError> decode_ui(std::span<const std::uint8_t> bytes,
                                             std::uint64_t offset) {
  Reader reader(bytes, offset);
  auto count = reader.u32();
  if (!count) return DecodeError{DecodeError::Kind::Truncated};
  UiPairs pairs;
  for (std::uint32_t i = 0; i < *count; ++i) {
    auto key = reader.text();
    if (!key) return DecodeError{DecodeError::Kind::Truncated};
    auto value = reader.text();
    if (!value) return DecodeError{DecodeError::Kind::Truncated};
    pairs.emplace_back(std::move(*key), std::move(*value));
  }
  return pairs;
}

}  // namespace quillframe
