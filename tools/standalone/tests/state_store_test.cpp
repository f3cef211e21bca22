/*
 * Checks where the state file goes, how it is written, read back and set aside, and when a save
 * falls due. The store tests work on real files in a scratch folder and look at inodes and file
 * types as well as contents. The schedule tests pass in their own times in milliseconds, so they
 * never sleep.
 */
#include "state_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tool_runner.h"

namespace quenbury::standalone {
namespace {

using render::testing::ScratchFolder;
using render::testing::slurp;

TEST(StateFilePath, FollowsXdgStateHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<std::string> path;
  };
  // An empty or relative XDG_STATE_HOME counts as unset and HOME is used instead; with no absolute
  // HOME either, there is no path.
  const Case cases[] = {
      {"/x/state", "/home/u", "/x/state/Quenbury/standalone.state"},
      {nullptr, "/home/u", "/home/u/.local/state/Quenbury/standalone.state"},
      {"", "/home/u", "/home/u/.local/state/Quenbury/standalone.state"},
      {"relative/state", "/home/u", "/home/u/.local/state/Quenbury/standalone.state"},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "not-absolute", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(state_file_path(c.xdg, c.home), c.path) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(StateStore, WritesWholeFilesInAFolderItMakesAndReadsThemBack) {
  ScratchFolder scratch;
  const std::string path = scratch.path("deep/Quenbury/standalone.state");
  StateStore store(path);
  // Two layers: the outer result says the load did not fail, the inner optional is empty because
  // there is no file yet.
  auto nothing = store.load();
  ASSERT_TRUE(nothing);
  EXPECT_FALSE(*nothing);
  const std::vector<uint8_t> blob = {'Q', 'L', 'F', 'M', 3, 0, 0, 0};
  ASSERT_TRUE(store.save(blob));
  EXPECT_EQ(slurp(path), std::string(blob.begin(), blob.end()));
  // Nothing but the state is left in the folder.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.path("deep/Quenbury"))) ++files;
  EXPECT_EQ(files, 1u);

  // A second store on the same path knows the bytes only from its load, and that must be enough
  // for save to see that they are unchanged.
  StateStore again(path);
  auto loaded = again.load();
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(*loaded);
  EXPECT_EQ(**loaded, blob);
  // The same bytes are not written again.
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  ASSERT_TRUE(again.save(blob));
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // A file replaced by a new one would show another inode here.
  EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST(StateStore, NeverWritesThroughOrReplacesWhatIsNotARegularFile) {
  ScratchFolder scratch;
  const std::string path = scratch.path("standalone.state");
  // Opening a FIFO for writing blocks until a reader comes, so a save that opened it would hang
  // the test.
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  StateStore store(path);
  const std::vector<uint8_t> blob = {1, 2, 3};
  const auto saved = store.save(blob);  // returns at once: a FIFO is not opened
  EXPECT_FALSE(saved);
  struct stat info {};
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(StateStore, SetsAsideWhatItCannotReadUnderAFreeName) {
  ScratchFolder scratch;
  const std::string path = scratch.path("standalone.state");
  // The first name is taken, so the FIFO has to move to .unusable-1 and the older file must keep
  // its contents.
  std::ofstream(path + ".unusable") << "an older one";
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  StateStore store(path);
  const auto loaded = store.load();
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find(path + ".unusable-1"), std::string::npos) << loaded.error();
  struct stat info {};
  ASSERT_EQ(::lstat((path + ".unusable-1").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(slurp(path + ".unusable"), "an older one");
  // With the FIFO moved away the path is free again, so saving works.
  EXPECT_TRUE(store.save(std::vector<uint8_t>{7}));
}

TEST(SaveSchedule, WaitsForAQuietTimeButNeverLongerThanTheLatest) {
  SaveSchedule schedule;
  EXPECT_FALSE(schedule.due(1e9));
  EXPECT_FALSE(schedule.wait(0));
  schedule.changed(0);
  schedule.changed(400);
  // The quiet time runs from the last change, at 400, and not from the first, at 0.
  EXPECT_FALSE(schedule.due(400 + SaveSchedule::QUIET_MS - 1));
  EXPECT_TRUE(schedule.due(400 + SaveSchedule::QUIET_MS));
  EXPECT_DOUBLE_EQ(*schedule.wait(400), SaveSchedule::QUIET_MS);
  schedule.saved();
  EXPECT_FALSE(schedule.due(1e9));

  // A knob turned on and on is still saved within the latest time of its first change.
  double now = 10000;
  schedule.changed(now);
  const double first = now;
  // Each change comes half a quiet time after the one before, so quiet is never reached and only
  // the latest limit can end the loop.
  while (!schedule.due(now)) {
    now += SaveSchedule::QUIET_MS / 2;
    if (!schedule.due(now)) schedule.changed(now);
  }
  EXPECT_LE(now - first, SaveSchedule::LATEST_MS);
}

}  // namespace
}  // namespace quenbury::standalone
