// "clap.state": the saved blob byte by byte, round trips bit for bit, every way a blob can be
// broken (the load fails and nothing changes), older versions, the zoom, and streams that write
// or read short, nothing, or fail.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "clap/state_size.h"
#include "clap_host/memory_streams.h"
#include "fixture.h"

namespace quillframe::test {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A failed save is reported here and gives an empty vector, so the caller's own checks fail in
// turn and nothing reads a missing value.
std::vector<std::uint8_t> saved(const Session& s) {
  auto bytes = s->save();
  EXPECT_TRUE(bytes) << s.host.log_text();
  return bytes ? *bytes : std::vector<std::uint8_t>{};
}

std::pair<std::uint32_t, std::uint32_t> size_of(const Session& s) {
  std::uint32_t w = 0, h = 0;
  EXPECT_TRUE(s->gui()->get_size(s->clap(), &w, &h));
  return {w, h};
}

// A state that differs from the defaults everywhere, with a UI text and zoom 1.5.
BlobParts busy_state() {
  // Every value here is exact as a float, so tests can compare what the plug-in reports with plain
  // double literals such as 7.25.
  return {3,
          {{1, 6.5f}, {2, 1.0f}, {3, -0.25f}, {4, 7.25f}, {5, 33.0f},
           {6, 1.0f}, {7, 64.0f}, {8, 0.0f}, {9, 1234.0f}, {10, 0.0f}},
          1.5f,
          {{"preset.modified", "1"}}};
}

// The order matters, because tests compare the whole list with the one saved. The texts hold a
// character of three bytes and a line break, which both have to come back untouched.
const std::vector<UiPair> PRESET_TEXTS = {
    {"preset.name", "Crunch \xe2\x9c\x93"}, {"preset.comment", "two\nlines"}, {"preset.modified", "1"}};

TEST(State, AFreshInstanceSavesItsDefaultsIn100Bytes) {
  Session s;
  const std::vector<std::uint8_t> bytes = saved(s);
  // Magic, version and parameter count take 4 bytes each, ten entries of id and value take 80, and
  // the zoom and the UI count take 4 each: 12 + 80 + 8 = 100.
  ASSERT_EQ(bytes.size(), 100u);
  const auto blob = read_blob(bytes);
  ASSERT_TRUE(blob);
  EXPECT_EQ(blob->version, 3u);
  ASSERT_EQ(blob->params.size(), PARAM_COUNT);
  for (std::uint32_t i = 0; i < PARAM_COUNT; ++i) {
    EXPECT_EQ(blob->params[i].id, PARAM_ROWS[i].id);
    // The table's default is narrowed first, because the blob stores floats: a default that a
    // float can't hold exactly would never equal its double.
    EXPECT_EQ(blob->params[i].value, static_cast<float>(PARAM_ROWS[i].def));
  }
  EXPECT_EQ(blob->zoom, 1.0f);
  EXPECT_TRUE(blob->ui.empty());
}

TEST(State, RoundTripsRandomSettingsBitForBit) {
  // The fixed seed gives the same settings in every run on a given library, so a failing round can
  // be repeated.
  std::mt19937 random(20240611);
  // One instance takes all 200 states in turn, so a value left over from an earlier round would
  // show as a mismatch.
  Session s;
  for (int round = 0; round < 200; ++round) {
    BlobParts parts;
    for (const ParamRow& row : PARAM_ROWS) {
      float value;
      // Discrete parameters get whole numbers from 0 up to and including their maximum; the others
      // get any float of their range.
      if (row.discrete) {
        value = static_cast<float>(std::uniform_int_distribution<int>(0, static_cast<int>(row.max))(random));
      } else {
        value = std::uniform_real_distribution<float>(static_cast<float>(row.min), static_cast<float>(row.max))(random);
      }
      // Entries go in table order, which lets the checks below pair parts.params[i] with
      // PARAM_ROWS[i].
      parts.params.push_back({row.id, value});
    }
    ASSERT_TRUE(s->load(state_blob(parts))) << s.host.log_text();
    for (std::uint32_t i = 0; i < PARAM_COUNT; ++i)
      ASSERT_EQ(s->value(PARAM_ROWS[i].id), static_cast<double>(parts.params[i].value)) << round;
    const auto blob = read_blob(saved(s));
    ASSERT_TRUE(blob);
    for (std::uint32_t i = 0; i < PARAM_COUNT; ++i) {
      ASSERT_EQ(blob->params[i].id, PARAM_ROWS[i].id);
      // Comparing bits is stricter than ==, which takes 0.0 and -0.0 for equal.
      ASSERT_TRUE(same_bits(blob->params[i].value, parts.params[i].value))
          << "round " << round << " id " << PARAM_ROWS[i].id << ": " << parts.params[i].value << " came back as "
          << blob->params[i].value;
    }
  }
}

TEST(State, ASavedStateReloadsIntoAFreshInstanceUnchanged) {
  Session first;
  ASSERT_TRUE(first->load(state_blob(busy_state())));
  const std::vector<std::uint8_t> bytes = saved(first);
  const auto blob = read_blob(bytes);
  ASSERT_TRUE(blob);
  EXPECT_EQ(blob->zoom, 1.5f);
  EXPECT_EQ(blob->ui, busy_state().ui);

  Session second;
  ASSERT_TRUE(second->load(bytes));
  // Saving the reloaded state must give the same bytes, which covers the order of entries and
  // texts as well as their values.
  EXPECT_EQ(saved(second), bytes);
  EXPECT_EQ(size_of(second), size_of(first));
}

TEST(State, UnknownUiKeysAreDropped) {
  Session s;
  // The one known key comes after two unknown ones, so dropping a pair must not end the reading of
  // the list.
  BlobParts parts{3, default_entries(), 1.0f, {{"page.nowhere", "1"}, {"colour", "red"}, {"preset.modified", "1"}}};
  ASSERT_TRUE(s->load(state_blob(parts)));
  EXPECT_EQ(read_blob(saved(s))->ui, (std::vector<UiPair>{{"preset.modified", "1"}}));
}

// Waits for the editor's preset session, which keeps the preset's name and comment.
TEST(State, PresetTextsRoundTrip) {
  Session s;
  ASSERT_TRUE(s->load(state_blob({3, default_entries(), 1.0f, PRESET_TEXTS})));
  EXPECT_EQ(read_blob(saved(s))->ui, PRESET_TEXTS);
}

TEST(State, ALoadAsksForARescanOfValuesThatMayReenterThePlugin) {
  HostOptions options;
  options.flush_at_once = true;  // request_flush calls the plug-in's flush at once
  Session s(options);
  std::vector<std::optional<double>> seen;
  // The values are read from inside the rescan callback, while load is still running. The new
  // values must therefore be in place before the host is told, and nothing that get_value needs
  // may be held during the call.
  s.host.on_rescan = [&](std::uint32_t) { seen = s->values(); };
  const BlobParts parts = busy_state();
  ASSERT_TRUE(s->load(state_blob(parts))) << s.host.log_text();
  EXPECT_EQ(s.host.rescans, (std::vector<std::uint32_t>{CLAP_PARAM_RESCAN_VALUES}));
  ASSERT_EQ(seen.size(), PARAM_COUNT);
  for (std::uint32_t i = 0; i < PARAM_COUNT; ++i)
    EXPECT_EQ(seen[i], static_cast<double>(parts.params[i].value)) << "get_value from inside rescan, id " << i + 1;
  EXPECT_EQ(s.host.flush_requests, 1u) << "not processing: the host is asked to flush";
  EXPECT_TRUE(s.host.flush_output.values().empty()) << "a load sends no value events";
  EXPECT_TRUE(s.host.log.empty()) << s.host.log_text();
}

TEST(State, ALoadWhileProcessingAsksForNoFlush) {
  Session s;
  s.start();
  ASSERT_TRUE(s->load(state_blob(busy_state())));
  // While processing, the next block brings the values to the engine, so no flush is needed. Once
  // processing has stopped there is no next block, and the same load asks for one.
  EXPECT_EQ(s.host.flush_requests, 0u);
  EXPECT_EQ(s.host.rescans.size(), 1u);
  // The engine adopts the values at the next block.
  play(*s, {{64, {}}});
  EXPECT_EQ(s->value(4), 7.25);
  s->stop_processing();
  ASSERT_TRUE(s->load(state_blob(busy_state())));
  EXPECT_EQ(s.host.flush_requests, 1u);
}

// One blob that must not load, with a label for failure messages and the exact error expected on
// stderr.
struct BrokenBlob {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* error;
};

// The version sits at byte 4, right behind the four bytes of magic. The rest of the blob stays
// valid, so only the version can be at fault.
std::vector<std::uint8_t> with_version(std::uint32_t version) {
  std::vector<std::uint8_t> bytes = state_blob({3, default_entries()});
  std::memcpy(bytes.data() + 4, &version, 4);
  return bytes;
}

// Works on its own copy and drops bytes from the end; drop must not exceed the size, or the
// subtraction wraps around.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

std::vector<BrokenBlob> broken_blobs() {
  const char* BAD_MAGIC = "not quillframe state (bad magic)";
  const char* TRUNCATED = "state is truncated";
  // The count at byte 8 claims 4294967295 entries of 8 bytes where none follow. The load has to
  // answer "truncated", not reserve room for that many.
  std::vector<std::uint8_t> huge_count = state_blob({3, {}});
  const std::uint32_t many = 0xFFFFFFFFu;
  std::memcpy(huge_count.data() + 8, &many, 4);
  std::vector<std::uint8_t> ui_three_of_two = state_blob({3, default_entries(), 1.0f, {{"a", "1"}, {"b", "2"}}});
  // Byte 96 follows the 12-byte header, 80 bytes of entries and the 4-byte zoom. It is the low
  // byte of the count, so 2 becomes 3 and the reader runs out of bytes at the third pair.
  ui_three_of_two[96] = 3;  // the UI count
  std::vector<std::uint8_t> ui_key_past_end = state_blob({3, default_entries(), 1.0f, {{"key", "v"}}});
  // The first key's length follows the UI count, at byte 100. The whole blob has 108 bytes, so a
  // key of 200 can't fit.
  ui_key_past_end[100] = 200;  // the first key's length
  // Eight bytes that end before the parameter count. The expected error is "truncated" and not the
  // one for a newer version, so the header must be complete before its version is judged.
  std::vector<std::uint8_t> version4_header = {'Q', 'L', 'F', 'M', 4, 0, 0, 0};
  // The cuts follow the layout of each version: version 1 ends with its entries, version 2 adds a
  // zoom of 4 bytes, version 3 a UI count of 4 bytes and its pairs. Each cut takes off all or part
  // of the last section.
  return {
      {"empty", {}, BAD_MAGIC},
      {"three bytes", {'Q', 'L', 'F'}, BAD_MAGIC},
      {"other magic", {'Q', 'L', 'F', 'X', 3, 0, 0, 0, 0, 0, 0, 0}, BAD_MAGIC},
      {"magic only", {'Q', 'L', 'F', 'M'}, TRUNCATED},
      {"version 4 without count", version4_header, TRUNCATED},
      {"version 4", with_version(4), "state version 4 is newer than this build supports (3)"},
      {"version 0", with_version(0), "state version 0 is newer than this build supports (3)"},
      {"version max", with_version(0xFFFFFFFFu), "state version 4294967295 is newer than this build supports (3)"},
      {"one entry short", cut(state_blob({1, default_entries()}), 1), TRUNCATED},
      {"version 2 without zoom", cut(state_blob({2, default_entries()}), 4), TRUNCATED},
      {"version 3 without ui count", cut(state_blob({3, default_entries()}), 4), TRUNCATED},
      {"version 3 short ui count", cut(state_blob({3, default_entries()}), 1), TRUNCATED},
      {"huge parameter count", huge_count, TRUNCATED},
      {"ui count 3 with 2 entries", ui_three_of_two, TRUNCATED},
      {"ui key past the end", ui_key_past_end, TRUNCATED},
      {"ui value cut", cut(state_blob({3, default_entries(), 1.0f, {{"preset.name", "abc"}}}), 1), TRUNCATED},
  };
}

TEST(State, ABrokenBlobFailsTheLoadAndChangesNothing) {
  for (const BrokenBlob& broken : broken_blobs()) {
    Session s;
    // Starting from a state unlike the defaults shows the difference between keeping everything
    // and falling back to the defaults.
    ASSERT_TRUE(s->load(state_blob(busy_state())));
    const std::vector<std::uint8_t> before = saved(s);
    // The good load above has already asked for a rescan, so the records are emptied before the
    // broken one.
    s.host.log.clear();
    s.host.rescans.clear();
    bool reentered = false;
    // Reads a value from inside the host's log callback. The flag becomes true only if the
    // callback ran and the plug-in answered, so no lock that get_value needs may be held while
    // logging.
    s.host.on_log = [&](const LogLine&) { reentered = s->value(1).has_value(); };

    testing::internal::CaptureStderr();
    const bool loaded = s->load(broken.bytes);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(loaded) << broken.name;
    EXPECT_TRUE(s.host.logged("invalid state (details on stderr)")) << broken.name << ": " << s.host.log_text();
    // The closing line break is part of the search, so the message has to end there and a longer
    // one would not match.
    EXPECT_NE(err.find(std::string("labs.ostrel.quenbury: ") + broken.error + "\n"), std::string::npos)
        << broken.name << ": stderr was '" << err << "'";
    EXPECT_TRUE(reentered) << broken.name << ": get_value from inside the log callback";
    EXPECT_TRUE(s.host.rescans.empty()) << broken.name;
    // Comparing whole saves covers the parameters, the zoom and the texts at once.
    EXPECT_EQ(saved(s), before) << broken.name;
  }
}

TEST(State, VersionOneSetsItsEntriesAndDefaultsTheRestWithoutTouchingTheZoom) {
  Session s;
  ASSERT_TRUE(s->load(state_blob(busy_state())));
  const auto zoom_before = size_of(s);
  // Version 1 has no section for zoom or texts. The two are treated differently: the zoom of 1.5
  // stays, while the texts of the earlier state are emptied.
  ASSERT_TRUE(s->load(state_blob({1, {{1, 12.0f}, {4, 8.0f}}})));
  for (const ParamRow& row : PARAM_ROWS) {
    // Parameters without an entry go back to their defaults and don't keep the busy state's
    // values.
    const double expected = row.id == 1 ? 12.0 : row.id == 4 ? 8.0 : row.def;
    EXPECT_EQ(s->value(row.id), expected) << row.name;
  }
  EXPECT_EQ(size_of(s), zoom_before);
  EXPECT_TRUE(read_blob(saved(s))->ui.empty()) << "version 1 carries no UI texts";
}

TEST(State, VersionTwoRestoresTheZoomSnappedToAStep) {
  struct Case {
    float stored;
    std::uint32_t width;
    std::uint32_t height;
  };
  // Starting from zoom 1.5 (1935 x 225), so that "unchanged" shows.
  const Case cases[] = {{1.1f, 1290, 150},  {1.125f, 1290, 150}, {1.9f, 2580, 300}, {0.5f, 968, 113},
                        {100.0f, 2580, 300}, {NaN, 1935, 225},    {std::numeric_limits<float>::infinity(), 1935, 225}};
  // 1.1 and 1.125 come down to 1, and 1.9 goes up to 2. Values outside the range go to its ends:
  // 100 to 2, and 0.5 to 0.75, where 967.5 x 112.5 is rounded up to 968 x 113. A zoom that is not
  // finite leaves the size alone.
  for (const Case& c : cases) {
    Session s;
    // The size is set with no editor open, and the load must work in that state too, without
    // asking the host for a resize.
    ASSERT_TRUE(s->gui()->set_size(s->clap(), 1935, 225));
    ASSERT_TRUE(s->load(state_blob({2, {{7, 50.0f}}, c.stored})));
    EXPECT_EQ(size_of(s), std::make_pair(c.width, c.height)) << "stored zoom " << c.stored;
    EXPECT_EQ(s->value(7), 50.0);
    EXPECT_TRUE(s.host.resizes.empty()) << "no window is open";
  }
}

TEST(State, EntriesThatNameNoParameterAreSkipped) {
  Session s;
  // The good entry for 4 stands between an unknown id and a bad value, so a skipped entry must
  // still be read past in full.
  ASSERT_TRUE(s->load(state_blob({3, {{99, 5.0f}, {4, 10.0f}, {7, NaN}, {0, 3.0f}}})));
  EXPECT_EQ(s->value(4), 10.0);
  EXPECT_EQ(s->value(7), 100.0) << "a value that is not a number leaves the default";

  // The id that means "no id" cannot name a parameter: skipped or refused, never a crash.
  const bool loaded = s->load(state_blob({3, {{4294967295u, 5.0f}, {4, 12.0f}}}));
  // Both outcomes are accepted: skipped, the entry after it sets 12; refused, the 10 from the load
  // before stays.
  EXPECT_EQ(s->value(4), loaded ? 12.0 : 10.0);
}

TEST(State, BytesAfterTheLastSectionAreIgnored) {
  Session s;
  std::vector<std::uint8_t> bytes = state_blob({2, {{4, 9.0f}}, 2.0f});
  // A version 2 blob ends with its zoom, so these seven bytes lie where version 3 has its UI
  // count. Read as one, 1, 2, 3, 4 would be a huge count and the load would fail.
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6, 7});
  ASSERT_TRUE(s->load(bytes));
  EXPECT_EQ(s->value(4), 9.0);
  EXPECT_EQ(size_of(s), std::make_pair(2580u, 300u));
}

TEST(State, ShortWritesContinueAndFailedWritesStop) {
  Session s;
  ASSERT_TRUE(s->load(state_blob(busy_state())));
  const std::vector<std::uint8_t> whole = saved(s);
  // The busy state takes 120 bytes: 100 plus one pair of 2 + 15 + 2 + 1. In pieces of 7 that is 18
  // writes, the last of a single byte; in pieces of 99 it is two. Each write must go on where the
  // last one stopped.
  for (std::uint64_t chunk : {1u, 7u, 99u}) {
    MemoryOutStream stream;
    stream.chunk = chunk;
    ASSERT_TRUE(s->state()->save(s->clap(), stream.clap())) << chunk;
    EXPECT_EQ(stream.bytes, whole) << chunk;
  }
  struct Case {
    std::uint64_t chunk;
    StreamFault fault;
  };
  // Each case names the call that fails, counted from 0, and what it returns. A write of 0 bytes
  // counts as a failure like -1, since retrying it could go on forever.
  for (const Case& c : {Case{1000, {0, 0}}, Case{1000, {0, -1}}, Case{7, {2, 0}}, Case{7, {3, -1}}}) {
    MemoryOutStream stream;
    stream.chunk = c.chunk;
    stream.fault = c.fault;
    s.host.log.clear();
    EXPECT_FALSE(s->state()->save(s->clap(), stream.clap()));
    // With the fault at call 2, two writes succeed and the third fails, so three calls are the
    // most allowed.
    EXPECT_EQ(stream.calls, c.fault.call + 1) << "no retry after a write of " << c.fault.result;
    EXPECT_TRUE(s.host.logged("could not write state")) << s.host.log_text();
  }
}

TEST(State, ShortReadsContinueAndFailedReadsChangeNothing) {
  const std::vector<std::uint8_t> bytes = state_blob(busy_state());
  for (std::uint64_t chunk : {1u, 5u, 64u}) {
    Session s;
    MemoryInStream stream(bytes);
    stream.chunk = chunk;
    ASSERT_TRUE(s->state()->load(s->clap(), stream.clap())) << chunk;
    EXPECT_EQ(s->value(9), 1234.0);
  }
  // With pieces of 5, the fault at call 3 comes after 15 bytes, past the 12-byte header and inside
  // the first entry. What was read by then must not be applied.
  for (const StreamFault fault : {StreamFault{0, -1}, StreamFault{3, -1}}) {
    Session s;
    const std::vector<std::uint8_t> before = saved(s);
    MemoryInStream stream(bytes);
    stream.chunk = 5;
    stream.fault = fault;
    EXPECT_FALSE(s->state()->load(s->clap(), stream.clap()));
    EXPECT_EQ(stream.calls, fault.call + 1) << "no retry after a failed read";
    EXPECT_TRUE(s.host.logged("could not read state")) << s.host.log_text();
    EXPECT_EQ(saved(s), before);
    EXPECT_TRUE(s.host.rescans.empty());
  }
}

TEST(State, AStreamThatClaimsMoreThanItWasGivenFails) {
  // 2 to the power of 40 is far more than any buffer offered here, and its low 32 bits are zero,
  // so it would turn into 0 if narrowed. Believing it would carry the position past the end of the
  // buffer.
  constexpr std::int64_t TOO_MANY = std::int64_t{1} << 40;
  {
    Session s;
    MemoryOutStream stream;
    stream.fault = StreamFault{0, TOO_MANY};
    EXPECT_FALSE(s->state()->save(s->clap(), stream.clap()));
    EXPECT_EQ(stream.calls, 1u);
  }
  {
    Session s;
    const std::vector<std::uint8_t> before = saved(s);
    MemoryInStream stream(state_blob(busy_state()));
    stream.fault = StreamFault{0, TOO_MANY};
    EXPECT_FALSE(s->state()->load(s->clap(), stream.clap()));
    EXPECT_EQ(stream.calls, 1u);
    EXPECT_EQ(saved(s), before);
  }
}

// The largest blob the plug-in writes: every UI text it keeps at the most a text holds.
TEST(State, TheLargestStateThePluginWritesRoundTripsWellBelowTheCap) {
  // The length of a text is stored in two bytes, so 65535 is the most it can state.
  constexpr std::size_t TEXT_MAX = 65535;
  const std::vector<UiPair> longest = {{"preset.name", std::string(TEXT_MAX, 'n')},
                                       {"preset.comment", std::string(TEXT_MAX, 'c')},
                                       {"preset.place", "user:" + std::string(TEXT_MAX - 5, 'p')},
                                       {"preset.modified", "1"}};
  // The fixed part is the 100 bytes of a state without texts. Each pair adds two lengths of 2
  // bytes plus its key and value: 65550 for the name, 65553 for the comment, 65551 for the place
  // and 20 for the modified mark, 196774 in all.
  std::uint64_t bound = 12 + 8 * PARAM_COUNT + 4 + 4;
  for (const auto& [key, value] : longest) bound += 2 + key.size() + 2 + value.size();
  ASSERT_EQ(bound, 196774u);

  Session s;
  ASSERT_TRUE(s->load(state_blob({3, default_entries(), 2.0f, longest}))) << s.host.log_text();
  const std::vector<std::uint8_t> bytes = saved(s);
  EXPECT_EQ(bytes.size(), bound);
  EXPECT_EQ(read_blob(bytes)->ui, longest);
  // Four times the bound is 787096, still under the cap of 1 MiB. A new text or a longer limit has
  // to keep this margin, because a state over the cap could be saved but not loaded again.
  EXPECT_LE(bound * 4, STATE_SIZE_CAP);
  Session again;
  ASSERT_TRUE(again->load(bytes)) << again.host.log_text();
  EXPECT_EQ(saved(again), bytes);
}

TEST(State, AStreamIsReadUpToTheCapAndNoFurther) {
  const std::vector<std::uint8_t> blob = state_blob(busy_state());
  std::vector<std::uint8_t> at_cap = blob;
  // The added bytes are zeros, so the blob at the front stays valid and the stream is exactly as
  // long as the cap allows.
  at_cap.resize(STATE_SIZE_CAP);  // bytes after the last section are ignored
  {
    Session s;
    MemoryInStream stream(at_cap);
    ASSERT_TRUE(s->state()->load(s->clap(), stream.clap())) << s.host.log_text();
    EXPECT_EQ(s->value(9), 1234.0);
  }
  std::vector<std::uint8_t> over_cap = at_cap;
  over_cap.push_back(0);
  MemoryInStream one_over(over_cap);
  MemoryInStream endless(blob);
  endless.never_ends = true;
  // One stream ends a single byte past the cap and the other never ends; both must be given up at
  // the same position.
  for (MemoryInStream* stream : {&one_over, &endless}) {
    Session s;
    const std::vector<std::uint8_t> before = saved(s);
    EXPECT_FALSE(s->state()->load(s->clap(), stream->clap()));
    EXPECT_TRUE(s.host.logged("state is larger than 1 MiB")) << s.host.log_text();
    // The extra byte is how the load tells a stream that ends right at the cap from one that goes
    // on.
    EXPECT_EQ(stream->position, STATE_SIZE_CAP + 1) << "read one byte past the cap, no further";
    EXPECT_EQ(saved(s), before);
    EXPECT_TRUE(s.host.rescans.empty());
  }
}

// Waits for the editor's preset session, which keeps the preset's name.
TEST(State, LongUiTextsAreCutAtACharacterBoundary) {
  // 65533 ASCII bytes and the first two bytes of a euro sign (65535 bytes, the most a text can
  // hold): read leniently, the broken sign becomes a 3-byte replacement character, and saving
  // cuts the text back before it.
  BlobParts parts{3, default_entries(), 1.0f, {{"preset.name", std::string(65533, 'b') + "\xe2\x82"}}};
  Session s;
  ASSERT_TRUE(s->load(state_blob(parts)));
  const auto blob = read_blob(saved(s));
  ASSERT_TRUE(blob);
  ASSERT_EQ(blob->ui.size(), 1u);
  // The replacement character brings the text to 65533 + 3 = 65536 bytes, one too many. Cutting at
  // 65535 would leave two bytes of it behind, so the cut goes back to 65533.
  EXPECT_EQ(blob->ui[0].second, std::string(65533, 'b'));
}

}  // namespace
}  // namespace quillframe::test
