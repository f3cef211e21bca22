// EventLog: cursors, runs across the ring's wrap, compaction and a bounded size.

#include "model/event_log.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace quillframe {
namespace {

// Index and value both carry n, so an entry can be recognised wherever it sits in the ring.
ModelEvent set_event(std::uint32_t n) { return {EventKind::Set, EditSource::Ui, n, static_cast<float>(n)}; }

std::vector<std::uint32_t> indices(const LogRuns& runs) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < runs.size(); ++i) out.push_back(runs[i].index);
  return out;
}

TEST(EventLog, ReadGivesWhatTheCursorHasNotSeen) {
  EventLog log;
  LogCursor cursor = 0;
  EXPECT_TRUE(log.read(cursor).empty());
  for (std::uint32_t n = 0; n < 3; ++n) log.push(set_event(n));
  EXPECT_EQ(indices(log.read(cursor)), (std::vector<std::uint32_t>{0, 1, 2}));
  // read moves the cursor to the end of the log, which is why the second read is empty.
  EXPECT_EQ(cursor, 3u);
  EXPECT_TRUE(log.read(cursor).empty());
  log.push(set_event(3));
  EXPECT_EQ(indices(log.read(cursor)), (std::vector<std::uint32_t>{3}));

  // A cursor beyond the end reads nothing and is pulled back to the end, 4 here.
  LogCursor ahead = 99;
  EXPECT_TRUE(log.read(ahead).empty());
  EXPECT_EQ(ahead, log.end());
}

TEST(EventLog, CompactDropsWhatEveryCursorPassed) {
  EventLog log;
  for (std::uint32_t n = 0; n < 12; ++n) log.push(set_event(n));
  // The slowest cursor decides: entries 0 to 4 go, and 12 - 5 = 7 stay.
  const std::array<LogCursor, 2> cursors = {9, 5};
  log.compact(cursors);
  EXPECT_EQ(log.base(), 5u);
  EXPECT_EQ(log.size(), 7u);

  LogCursor stale = 2;  // older than the base: reads everything kept
  EXPECT_EQ(indices(log.read(stale)), (std::vector<std::uint32_t>{5, 6, 7, 8, 9, 10, 11}));
  LogCursor reader = 9;
  EXPECT_EQ(indices(log.read(reader)), (std::vector<std::uint32_t>{9, 10, 11}));

  // Without cursors nothing is dropped, and a cursor behind the base does not move the base back.
  log.compact({});
  EXPECT_EQ(log.base(), 5u);
  const std::array<LogCursor, 1> behind = {3};
  log.compact(behind);
  EXPECT_EQ(log.base(), 5u);
  // The base stops at the end of the log, 12, however far ahead the cursor is.
  const std::array<LogCursor, 1> past_end = {1000};
  log.compact(past_end);
  EXPECT_EQ(log.base(), 12u);
  EXPECT_EQ(log.size(), 0u);
}

TEST(EventLog, ReadsAcrossTheWrapOfTheRing) {
  EventLog log;
  const std::size_t capacity = log.capacity();
  LogCursor cursor = 0;
  // Leaves two free slots at the end of the ring. Once the entries read are compacted away, five
  // more pushes fill those two and go on with three at the front.
  for (std::uint32_t n = 0; n < capacity - 2; ++n) log.push(set_event(n));
  (void)log.read(cursor);
  const std::array<LogCursor, 1> all = {cursor};
  log.compact(all);
  for (std::uint32_t n = 0; n < 5; ++n) log.push(set_event(1000 + n));
  const LogRuns runs = log.read(cursor);
  // first holds the older part, so going through first and then second keeps the order of the
  // pushes.
  EXPECT_EQ(runs.first.size(), 2u);
  EXPECT_EQ(runs.second.size(), 3u);
  EXPECT_EQ(indices(runs), (std::vector<std::uint32_t>{1000, 1001, 1002, 1003, 1004}));
  // Compaction made the room, so the ring did not have to grow.
  EXPECT_EQ(log.capacity(), capacity);
}

TEST(EventLog, KeepsUnreadEntriesWhenFullAndStaysBoundedWhenCompacted) {
  EventLog log;
  LogCursor slow = 0;
  LogCursor fast = 0;
  // Far more than the ring holds at first, with nobody reading: it has to grow, as unread entries
  // must not be overwritten.
  const std::size_t many = 3 * log.capacity() + 7;
  for (std::uint32_t n = 0; n < many; ++n) log.push(set_event(n));
  const LogRuns runs = log.read(slow);
  ASSERT_EQ(runs.size(), many);
  for (std::uint32_t n = 0; n < many; ++n) ASSERT_EQ(runs[n].index, n);

  log.compact(std::array<LogCursor, 2>{slow, fast});  // fast has read nothing: nothing goes
  EXPECT_EQ(log.size(), many);
  (void)log.read(fast);
  log.compact(std::array<LogCursor, 2>{slow, fast});
  EXPECT_EQ(log.size(), 0u);

  const std::size_t settled = log.capacity();
  // Both readers keep up, so 400,000 further entries pass through without growth. Positions go on
  // counting and never restart at the wrap.
  for (int pass = 0; pass < 10000; ++pass) {
    for (std::uint32_t n = 0; n < 40; ++n) log.push(set_event(n));
    (void)log.read(slow);
    (void)log.read(fast);
    log.compact(std::array<LogCursor, 2>{slow, fast});
  }
  EXPECT_EQ(log.capacity(), settled);
  EXPECT_EQ(log.base(), many + 10000u * 40u);
}

}  // namespace
}  // namespace quillframe
