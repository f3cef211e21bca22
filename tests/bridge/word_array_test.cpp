/*
 * Checks the operations on an array of 32-bit words that starts at zero. Those that change a word
 * return what it held before, which lets a caller combine reading and updating, and an index or
 * range outside the array stops the program.
 */
#include "bridge/word_array.h"

#include <gtest/gtest.h>

#include <array>

namespace quillframe {
namespace {

TEST(WordArray, StartsAtZeroAndEachOperationReturnsTheWordBefore) {
  WordArray array(4);
  SharedWords& words = array;
  EXPECT_EQ(words.len(), 4u);
  EXPECT_FALSE(words.is_empty());
  EXPECT_TRUE(WordArray(0).is_empty());
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(words.load(i), 0u);

  words.store(0, 5);
  EXPECT_EQ(words.swap(0, 9), 5u);
  // 9 | 0x10 is 0x19, which the next call returns as the earlier word.
  EXPECT_EQ(words.fetch_or(0, 0x10), 9u);
  EXPECT_EQ(words.fetch_add(0, 0xFFFFFFFFu), 0x19u);  // wraps: adds -1
  EXPECT_EQ(words.load(0), 0x18u);

  // The word is 0x18, not the expected 1, so nothing is stored and the caller learns what was
  // found.
  const CompareExchange missed = words.compare_exchange(0, 1, 2);
  EXPECT_FALSE(missed.ok);
  EXPECT_EQ(missed.found, 0x18u);
  const CompareExchange hit = words.compare_exchange(0, 0x18, 2);
  EXPECT_TRUE(hit.ok);
  EXPECT_EQ(hit.found, 0x18u);
  EXPECT_EQ(words.load(0), 2u);
}

TEST(WordArray, FetchMaxComparesUnsigned) {
  WordArray words(1);
  EXPECT_EQ(words.fetch_max(0, 7), 0u);
  EXPECT_EQ(words.fetch_max(0, 3), 7u);
  EXPECT_EQ(words.load(0), 7u);
  words.fetch_max(0, 0x80000000u);  // as a signed number this would be the smallest
  EXPECT_EQ(words.load(0), 0x80000000u);
}

TEST(WordArray, LoadRangeCopiesConsecutiveWords) {
  WordArray words(5);
  for (std::uint32_t i = 0; i < 5; ++i) words.store(i, 10 + i);
  std::array<std::uint32_t, 3> out{};
  words.load_range(2, out);
  EXPECT_EQ(out, (std::array<std::uint32_t, 3>{12, 13, 14}));
  words.load_range(5, std::span<std::uint32_t>());  // an empty range at the end is fine
}

TEST(WordArrayDeathTest, AnIndexOutsideTheArrayStops) {
  WordArray words(3);
  std::array<std::uint32_t, 2> out{};
  EXPECT_DEATH(words.load(3), "out of bounds");
  EXPECT_DEATH(words.store(7, 1), "out of bounds");
  EXPECT_DEATH(words.fetch_max(3, 1), "out of bounds");
  // The start, 2, is valid, but two words from there would end past the third, so the whole range
  // must be checked.
  EXPECT_DEATH(words.load_range(2, out), "out of bounds");
}

}  // namespace
}  // namespace quillframe
