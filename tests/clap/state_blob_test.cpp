/*
 * Pins down the binary layout of saved state by encoding it, damaging it or building it by hand,
 * then decoding the bytes. The layout is magic, version, entry count and (id, value) pairs, then
 * the zoom from version 2 on and the UI texts in version 3. blob() and put_u32() assemble old or
 * broken inputs, while encode_state() supplies current ones. The results go through state_of() or
 * error_of(), which demand a decoded state or an error and hand it to the test.
 */
#include "clap/state_blob.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "clap/param_ids.h"
#include "quenbury/params.h"

using namespace quillframe;

namespace {

const ParamIds& product_ids() {
  static const ParamIds ids = ParamIds::make(quenbury::PARAMS).value();
  return ids;
}

std::vector<std::uint32_t> product_id_list() {
  std::vector<std::uint32_t> ids;
  for (const auto& spec : quenbury::PARAMS) ids.push_back(spec.id_value());
  return ids;
}

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Least significant byte first, whatever the machine's own order: 3 becomes 03 00 00 00.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 0; s < 32; s += 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// A blob header with the given version and (id, value) entries.
std::vector<std::uint8_t> blob(std::uint32_t version,
                               std::vector<std::pair<std::uint32_t, float>> entries) {
  // Ends right after the pairs whatever the version, so a test of version 2 or 3 appends the zoom
  // itself, or leaves it out to get a truncated blob.
  auto out = bytes_of("QLFM");
  put_u32(out, version);
  put_u32(out, static_cast<std::uint32_t>(entries.size()));
  for (auto [id, value] : entries) {
    put_u32(out, id);
    put_u32(out, std::bit_cast<std::uint32_t>(value));
  }
  return out;
}

DecodeError error_of(const std::vector<std::uint8_t>& bytes) {
  auto decoded = decode_state(bytes, product_ids());
  EXPECT_TRUE(std::holds_alternative<DecodeError>(decoded));
  return std::get<DecodeError>(decoded);
}

DecodedState state_of(const std::vector<std::uint8_t>& bytes) {
  auto decoded = decode_state(bytes, product_ids());
  EXPECT_TRUE(std::holds_alternative<DecodedState>(decoded));
  return std::get<DecodedState>(decoded);
}

}  // namespace

TEST(StateBlob, DefaultStateIsOneHundredBytes) {
  std::vector<float> defaults;
  for (const auto& spec : quenbury::PARAMS) defaults.push_back(spec.default_value);
  // 12 bytes of header, 10 pairs of 8, 4 for the zoom and 4 for a UI count of zero make 100.
  const auto bytes = encode_state(product_id_list(), defaults, {}, 1.0f);
  EXPECT_EQ(bytes.size(), 100u);
  const auto state = state_of(bytes);
  ASSERT_EQ(state.values.size(), 10u);
  for (std::uint32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(state.values[i].first, i);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(state.values[i].second),
              std::bit_cast<std::uint32_t>(defaults[i]));
  }
  EXPECT_EQ(state.zoom, 1.0f);
  EXPECT_TRUE(state.ui.empty());
}

TEST(StateBlob, DecodeErrorsAndTheirTexts) {
  EXPECT_EQ(error_of({}).text(), "not quillframe state (bad magic)");
  EXPECT_EQ(error_of(bytes_of("QLFX12345678")).kind, DecodeError::Kind::BadMagic);
  EXPECT_EQ(error_of(bytes_of("QLFM")).text(), "state is truncated");
  EXPECT_EQ(error_of(blob(4, {})).text(), "state version 4 is newer than this build supports (3)");
  EXPECT_EQ(error_of(blob(0, {})).text(), "state version 0 is newer than this build supports (3)");
  // Version 2 needs its zoom; version 3 its UI count.
  EXPECT_EQ(error_of(blob(2, {{1, 3.0f}})).kind, DecodeError::Kind::Truncated);
  auto v3 = blob(3, {{1, 3.0f}});
  put_u32(v3, std::bit_cast<std::uint32_t>(1.0f));
  EXPECT_EQ(error_of(v3).kind, DecodeError::Kind::Truncated);
  // An entry count far larger than the bytes is caught without overflowing.
  auto huge = blob(1, {});
  // Bytes 8 to 11 hold the entry count, now 4294967295; at 8 bytes a pair, the size needed no
  // longer fits in 32 bits.
  huge[8] = huge[9] = huge[10] = huge[11] = 0xFF;
  EXPECT_EQ(error_of(huge).kind, DecodeError::Kind::Truncated);
}

TEST(StateBlob, OldVersionsAndUnknownIds) {
  const auto v1 = state_of(blob(1, {{1, 12.0f}, {4, 6.5f}}));
  ASSERT_EQ(v1.values.size(), 2u);
  EXPECT_EQ(v1.values[0], (std::pair<std::uint32_t, float>{0, 12.0f}));
  EXPECT_EQ(v1.values[1], (std::pair<std::uint32_t, float>{3, 6.5f}));
  EXPECT_FALSE(v1.zoom);

  // Ids 99 and 4294967295 belong to no parameter and are skipped without an error; id 7 after them
  // is still read, at index 6.
  auto v2 = blob(2, {{99, 1.0f}, {4294967295u, 2.0f}, {7, 50.0f}});
  put_u32(v2, std::bit_cast<std::uint32_t>(1.9f));
  const auto state = state_of(v2);
  ASSERT_EQ(state.values.size(), 1u);
  EXPECT_EQ(state.values[0].first, 6u);
  EXPECT_EQ(state.zoom, 2.0f);
}

TEST(StateBlob, StoredZoomSnapsOrIsDropped) {
  struct Case {
    float stored;
    std::optional<float> restored;
  };
  // 1.125 lies halfway between the steps 1.0 and 1.25 and goes to the lower one.
  for (const Case c : {Case{1.1f, 1.0f}, Case{1.125f, 1.0f}, Case{1.9f, 2.0f}, Case{NAN, {}},
                       Case{INFINITY, {}}}) {
    auto bytes = blob(2, {});
    put_u32(bytes, std::bit_cast<std::uint32_t>(c.stored));
    EXPECT_EQ(state_of(bytes).zoom, c.restored) << c.stored;
  }
}

TEST(StateBlob, FewerValuesThanIdsWriteACountThatMatchesThePairs) {
  // Writing 10 as the count would send the decoder looking for 80 bytes of pairs where only 32
  // were written.
  const auto state = state_of(encode_state(product_id_list(), std::vector<float>(4, 0.5f), {}, 1.5f));
  EXPECT_EQ(state.values.size(), 4u);
  EXPECT_EQ(state.zoom, 1.5f);
}

TEST(StateBlob, UiTextsRoundTripAndLongOnesAreCutAtCharacterStarts) {
  // 65534 bytes plus a three-byte character is 65537, over the limit of 65535. A cut at exactly
  // 65535 would keep one byte of that character, so all of it goes.
  std::string ascii_then_euro(65534, 'a');
  ascii_then_euro += "\xE2\x82\xAC";
  // The literal is split before "bus" because the b would otherwise be read as a further digit of
  // the hex escape.
  const UiPairs ui = {{"preset.name", "Crunchy \xE2\x80\x9C" "bus\xE2\x80\x9D"},
                      {"long", std::string(70000, 'x')},
                      {"edge", ascii_then_euro}};
  const auto state = state_of(encode_state(product_id_list(), std::vector<float>(10, 0.0f), ui, 1.25f));
  ASSERT_EQ(state.ui.size(), 3u);
  EXPECT_EQ(state.ui[0], ui[0]);
  EXPECT_EQ(state.ui[1].second, std::string(65535, 'x'));
  EXPECT_EQ(state.ui[2].second, std::string(65534, 'a'));
  EXPECT_EQ(state.zoom, 1.25f);
}

TEST(StateBlob, UiSectionThatSaysMoreThanItHoldsIsTruncated) {
  auto bytes = encode_state(product_id_list(), std::vector<float>(10, 0.0f),
                            {{"a", "1"}, {"b", "2"}}, 1.0f);
  // 12 bytes of header, 80 of pairs and 4 of zoom put the count at byte 96. It now promises a
  // third text where only two follow.
  bytes[16 + 80] = 3;  // the UI count
  EXPECT_EQ(error_of(bytes).kind, DecodeError::Kind::Truncated);
}

TEST(StateBlob, InvalidUtf8BecomesReplacementCharacters) {
  auto bytes = encode_state(product_id_list(), std::vector<float>(10, 0.0f), {{"k", "a\xFF"}}, 1.0f);
  EXPECT_EQ(state_of(bytes).ui.at(0).second, "a\xEF\xBF\xBD");
}
