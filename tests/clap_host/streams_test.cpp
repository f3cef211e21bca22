// The memory streams answer exactly as configured: short counts, faults at a chosen call, and a
// record of the calls, so the state tests can tell a retry from a stop.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "clap_host/memory_streams.h"

namespace quillframe::test {
namespace {

// Ten distinct values, so a lost, repeated or reordered byte shows up in a comparison.
const std::vector<std::uint8_t> TEN = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

std::int64_t write(MemoryOutStream& stream, const std::vector<std::uint8_t>& bytes) {
  return stream.clap()->write(stream.clap(), bytes.data(), bytes.size());
}

// Offers the whole size of the vector, so the caller must size it first; only the returned count
// says how many bytes are new.
std::int64_t read(MemoryInStream& stream, std::vector<std::uint8_t>& into) {
  return stream.clap()->read(stream.clap(), into.data(), into.size());
}

TEST(MemoryOutStream, AShortChunkTakesPartOfEachWrite) {
  MemoryOutStream stream;
  stream.chunk = 4;
  EXPECT_EQ(write(stream, TEN), 4);
  // Two bytes fit under the chunk of 4 and are taken whole. The six left over from the first write
  // are not kept for later.
  EXPECT_EQ(write(stream, {9, 9}), 2);
  EXPECT_EQ(stream.bytes, (std::vector<std::uint8_t>{0, 1, 2, 3, 9, 9}));
  EXPECT_EQ(stream.calls, 2u);
}

TEST(MemoryOutStream, TheFaultyCallMovesNothing) {
  for (std::int64_t result : {0, -1}) {
    MemoryOutStream stream;
    // Calls are numbered from 0, so this hits the second write. The sizes add up to 10 + 0 + 1 =
    // 11, yet the faulty call still counts among the 3.
    stream.fault = StreamFault{1, result};
    EXPECT_EQ(write(stream, TEN), 10);
    EXPECT_EQ(write(stream, TEN), result);
    EXPECT_EQ(write(stream, {5}), 1);
    EXPECT_EQ(stream.bytes.size(), 11u);
    EXPECT_EQ(stream.calls, 3u);
  }
}

TEST(MemoryInStream, ReadsInChunksToTheEnd) {
  MemoryInStream stream(TEN);
  stream.chunk = 3;
  std::vector<std::uint8_t> buffer(8);
  std::vector<std::uint8_t> all;
  for (;;) {
    const std::int64_t n = read(stream, buffer);
    // A negative count must end the test here, since it would make an invalid range for the insert
    // below.
    ASSERT_GE(n, 0);
    if (n == 0) break;
    EXPECT_LE(n, 3);
    all.insert(all.end(), buffer.begin(), buffer.begin() + n);
  }
  EXPECT_EQ(all, TEN);
  EXPECT_EQ(stream.calls, 5u);  // 3 + 3 + 3 + 1, then the end
  EXPECT_EQ(stream.calls_after_end, 0u);
  // The read that first reports the end is not counted as after it; this next one is.
  EXPECT_EQ(read(stream, buffer), 0);
  EXPECT_EQ(stream.calls_after_end, 1u);
}

TEST(MemoryInStream, AStreamThatNeverEndsGivesZerosPastItsBytes) {
  MemoryInStream stream({7, 7});
  stream.never_ends = true;
  // Filled with nines so that the zeros checked below must have been written by the stream.
  std::vector<std::uint8_t> buffer(4, 9);
  EXPECT_EQ(read(stream, buffer), 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(read(stream, buffer), 4);
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>(4, 0)));
  }
  // The made-up zeros move the position too: 2 + 3 * 4 = 14.
  EXPECT_EQ(stream.position, 14u);
}

TEST(MemoryInStream, TheFaultyCallAnswersItsResult) {
  MemoryInStream stream(TEN);
  stream.fault = StreamFault{0, -1};
  std::vector<std::uint8_t> buffer(4);
  EXPECT_EQ(read(stream, buffer), -1);
  // The failed read consumed nothing, so this one starts at the first byte.
  EXPECT_EQ(read(stream, buffer), 4);
  EXPECT_EQ(buffer, (std::vector<std::uint8_t>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace quillframe::test
