// What OUT names decides how it is written: a scratch folder of files, links, a FIFO and a
// socket, each resolved and written through an OutputFile.

#include "output_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace quenbury::render {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that bytes compare exactly. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Reads a FIFO or an accepted connection to its end.
std::string read_to_end(int fd) {
  std::string all;
  char chunk[4096];
  // Stops at 0, when the other end has closed, or at an error, and then returns what came so far.
  // The caller therefore waits until the writer closes its end.
  for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) all.append(chunk, static_cast<size_t>(got));
  return all;
}

// Makes bytes that depend on their position, so a lost, repeated or swapped chunk shows up. i * 7
// alone would repeat every 256 bytes; i / 251 breaks that: byte 0 is 0, while byte 256 is 1793
// modulo 256, which is 1.
std::string pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

// Gives each test a scratch folder named after the process and the test, so tests running side by
// side do not see each other's files. names() lists it in full, which is how the tests notice
// leftovers.
class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("render-output-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string path(const char* name) const { return (folder_ / name).string(); }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(folder_)) all.push_back(entry.path().filename());
    // A directory is listed in no particular order, so the names are sorted before any comparison.
    std::sort(all.begin(), all.end());
    return all;
  }
  // Follows the order a caller needs: open, write everything, then commit. It returns void because
  // ASSERT needs that, and a failed ASSERT leaves only this helper, so the calling test carries
  // on.
  static void write_through(const std::string& out, const std::string& bytes) {
    auto file = OutputFile::open(out);
    ASSERT_TRUE(file) << file.error();
    ASSERT_TRUE(write_fully(file->fd(), bytes.data(), bytes.size()));
    ASSERT_TRUE(file->commit());
  }

  fs::path folder_;
};

TEST_F(OutputFileTest, EachKindOfPathResolvesAsItShould) {
  std::ofstream(path("file.wav")) << "old";
  fs::permissions(path("file.wav"), fs::perms(0640));
  // Link targets are relative, so they must be resolved from the folder that holds the link, not
  // from the working directory.
  fs::create_symlink("file.wav", path("link.wav"));
  fs::create_symlink("link.wav", path("chain.wav"));
  fs::create_symlink("made.wav", path("dangling.wav"));
  fs::create_directory(path("folder"));
  fs::create_symlink("folder", path("folder-link"));
  fs::create_symlink("loop-b", path("loop-a"));
  fs::create_symlink("loop-a", path("loop-b"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  // Following a link gives the canonical path, which differs from path() where the temporary
  // folder is itself reached through a link. The plain file's row expects the path just as given.
  const fs::path file = fs::canonical(path("file.wav"));

  // mode is the permissions of an existing file that will be replaced. It stays empty when there
  // is no file yet, and for a FIFO or a device.
  const struct {
    std::string out;
    OutputKind kind;
    std::string resolved;
    std::optional<mode_t> mode;
  } cases[] = {
      {path("new.wav"), OutputKind::Replace, path("new.wav"), std::nullopt},
      {path("file.wav"), OutputKind::Replace, path("file.wav"), 0640},
      {path("link.wav"), OutputKind::Replace, file, 0640},
      {path("chain.wav"), OutputKind::Replace, file, 0640},
      {path("dangling.wav"), OutputKind::Replace, path("made.wav"), std::nullopt},
      {path("fifo"), OutputKind::Stream, path("fifo"), std::nullopt},
      {"/dev/null", OutputKind::Device, "/dev/null", std::nullopt},  // looked at, never written
  };
  for (const auto& c : cases) {
    auto target = resolve_output(c.out);
    ASSERT_TRUE(target) << c.out << ": " << target.error();
    EXPECT_EQ(target->kind, c.kind) << c.out;
    EXPECT_EQ(target->path, c.resolved) << c.out;
    EXPECT_EQ(target->mode, c.mode) << c.out;
  }

  // The last two reasons are the system's own texts for a link loop and for a path that goes
  // through a plain file.
  const struct {
    std::string out;
    std::string error;
  } refused[] = {
      {path("folder"), "it is a folder"},
      {path("folder-link"), "it is a folder"},
      {path("loop-a"), "Too many levels of symbolic links"},
      {path("file.wav/inside"), "Not a directory"},
  };
  for (const auto& c : refused) {
    auto target = resolve_output(c.out);
    ASSERT_FALSE(target) << c.out;
    EXPECT_EQ(target.error(), "cannot write \"" + c.out + "\": " + c.error);
  }
}

TEST_F(OutputFileTest, ALinkIsFollowedAndTheFileItNamesReplacedBesideIt) {
  fs::create_directory(path("real"));
  std::ofstream(path("real/take.wav")) << "old";
  // An unusual mode, so that finding it again after the write shows it was carried over from the
  // old file and not made by default.
  fs::permissions(path("real/take.wav"), fs::perms(0604));
  fs::create_symlink("real/take.wav", path("take.wav"));
  write_through(path("take.wav"), "new bytes");
  EXPECT_TRUE(fs::is_symlink(path("take.wav")));
  EXPECT_EQ(slurp(path("real/take.wav")), "new bytes");
  EXPECT_EQ(fs::status(path("real/take.wav")).permissions(), fs::perms(0604));
  // Neither the folder of the link nor, below, the folder of the real file may keep the hidden
  // file that was written before the rename.
  EXPECT_EQ(names(), (std::vector<std::string>{"real", "take.wav"}));
  std::vector<std::string> inside;
  for (const auto& entry : fs::directory_iterator(path("real"))) inside.push_back(entry.path().filename());
  EXPECT_EQ(inside, std::vector<std::string>{"take.wav"});

  write_through(path("dangling.wav"), "");  // a plain absent file first...
  fs::create_symlink("real/made.wav", path("to-be-made.wav"));
  write_through(path("to-be-made.wav"), "made");  // ...then a link to one
  EXPECT_TRUE(fs::is_symlink(path("to-be-made.wav")));
  EXPECT_EQ(slurp(path("real/made.wav")), "made");
}

TEST_F(OutputFileTest, AnUncommittedFileLeavesNothingBehind) {
  std::ofstream(path("keep.wav")) << "old";
  {
    // The inner block ends the file's life without a commit, so its destructor has to remove the
    // hidden file and leave the old bytes alone.
    auto file = OutputFile::open(path("keep.wav"));
    ASSERT_TRUE(file);
    ASSERT_TRUE(write_fully(file->fd(), "partial", 7));
    EXPECT_EQ(names().size(), 2u) << "the hidden file sits beside the destination";
  }
  EXPECT_EQ(names(), std::vector<std::string>{"keep.wav"});
  EXPECT_EQ(slurp(path("keep.wav")), "old");
}

TEST_F(OutputFileTest, AFifoGetsTheWholeFileAndStaysAFifo) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  const std::string bytes = pattern(300000);  // several times a pipe's buffer
  std::string received;
  // Opening a FIFO for writing waits for a reader, and a pipe holds far less than these bytes, so
  // the reading must go on in a second thread while this one writes.
  std::thread reader([&] {
    const int fd = ::open(path("fifo").c_str(), O_RDONLY);
    received = read_to_end(fd);
    ::close(fd);
  });
  write_through(path("fifo"), bytes);
  // The thread fills received without a lock, so it may be looked at only after the join.
  reader.join();
  EXPECT_EQ(received, bytes);
  EXPECT_TRUE(fs::is_fifo(path("fifo")));
  EXPECT_EQ(names(), std::vector<std::string>{"fifo"});
  // The check means something only while this name matches the one the spool is really given,
  // process id included.
  const fs::path spool = fs::temp_directory_path() /
                         (".quenbury-render.spool.partial-" + std::to_string(::getpid()));
  EXPECT_FALSE(fs::exists(spool)) << "the spool is removed once streamed";
}

TEST_F(OutputFileTest, ASocketGetsTheWholeFile) {
  const std::string socket_path = path("socket");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a short fixed array. Strictly less leaves room for the terminating zero that the
  // copy below includes.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Listening starts before the thread does, so a connection made before accept is reached waits
  // in the queue instead of being refused.
  ASSERT_EQ(::listen(listener, 1), 0);
  const std::string bytes = pattern(100000);
  std::string received;
  std::thread server([&] {
    // Only one connection is accepted, so resolving the path must not connect; the one connection
    // has to be the one that carries the bytes.
    const int connection = ::accept(listener, nullptr, nullptr);
    received = read_to_end(connection);
    ::close(connection);
  });
  auto target = resolve_output(socket_path);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->kind, OutputKind::Stream);
  write_through(socket_path, bytes);
  server.join();
  ::close(listener);
  EXPECT_EQ(received, bytes);
  // The path must still be a socket, not a regular file put in its place.
  EXPECT_EQ(fs::status(socket_path).type(), fs::file_type::socket);
}

}  // namespace
}  // namespace quenbury::render
