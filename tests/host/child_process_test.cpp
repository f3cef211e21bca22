// The process layer under a stand-in program: arguments, descriptors, capped reads, reaping
// and ending.

#include "host/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/stand_in.h"

namespace quillframe {
namespace {

using namespace std::chrono_literals;
using testing::has_stopped;
using testing::StandIn;
using testing::within;

std::string program_of(const StandIn& stand_in) { return (stand_in.folder() / "zenity").string(); }

ChildProcess start(const StandIn& stand_in, std::vector<std::string> arguments = {}) {
  arguments.insert(arguments.begin(), "zenity");
  auto child = ChildProcess::spawn(program_of(stand_in), arguments, child_environment());
  if (!child) ADD_FAILURE() << child.error();
  return std::move(*child);
}

ChildEnd wait_for_end(ChildProcess& child, std::size_t cap = 4096) {
  std::optional<ChildEnd> end;
  EXPECT_TRUE(within(10s, [&] { return (end = child.poll(cap)).has_value(); }));
  return end.value_or(ChildEnd{});
}

TEST(ChildProcess, ArgumentsReachTheProgramAsTheyAre) {
  StandIn stand_in("zenity", "exit 0");
  const std::string planted = (stand_in.folder() / "planted").string();
  const std::vector<std::string> arguments = {
      "two words",  "it's \"quoted\"", "$(touch " + planted + ")", "`touch " + planted + "`; touch " + planted,
      "| & * ? ~ >", "line\nfeed",     "",                          "-x",
      "--title=a b", "\xC3\xA9t\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D"};
  ChildProcess child = start(stand_in, arguments);
  EXPECT_EQ(wait_for_end(child).exit_code, 0);
  EXPECT_EQ(stand_in.arguments(), arguments);
  EXPECT_FALSE(std::filesystem::exists(planted));
}

TEST(ChildProcess, TheChildGetsNoDescriptorOfOurs) {
  StandIn stand_in("zenity", "echo hello");
  // Descriptors a careless host leaves open across exec: a file, and both ends of a pipe.
  const std::string marker = (stand_in.folder() / "marker").string();
  const int leaked_file = ::open(marker.c_str(), O_WRONLY | O_CREAT, 0600);
  int leaked_pipe[2];
  ASSERT_EQ(::pipe(leaked_pipe), 0);
  ChildProcess child = start(stand_in);
  const ChildEnd end = wait_for_end(child);
  ::close(leaked_file);
  ::close(leaked_pipe[0]);
  ::close(leaked_pipe[1]);

  EXPECT_EQ(end.output, "hello\n");  // stdout is our pipe
  const std::vector<std::string> fds = stand_in.descriptors();
  ASSERT_EQ(fds.size(), 4u) << ::testing::PrintToString(fds);
  EXPECT_EQ(fds[0], "0 -> /dev/null");
  EXPECT_EQ(fds[1], "1 -> " + (stand_in.folder() / "fds").string());  // the listing's own redirection
  EXPECT_TRUE(fds[2].starts_with("2 -> pipe:")) << fds[2];  // stderr is our other pipe
  EXPECT_TRUE(fds[3].starts_with("3 -> /proc/") && fds[3].ends_with("/fd")) << fds[3];  // the listing itself
}

TEST(ChildProcess, ExitCodesAndSignals) {
  StandIn failing("zenity", "exit 3");
  ChildProcess failed = start(failing);
  EXPECT_EQ(wait_for_end(failed).exit_code, 3);

  StandIn killed("zenity", "kill -9 $$");
  ChildProcess child = start(killed);
  const ChildEnd end = wait_for_end(child);
  EXPECT_FALSE(end.exit_code.has_value());
  EXPECT_FALSE(end.status_lost);
  EXPECT_FALSE(child.poll(4096).has_value());  // the end is given once
}

// What a program says on stderr is kept up to a cap; the rest is read and dropped, so a
// chatty child never blocks on a full pipe.
TEST(ChildProcess, StderrIsKeptUpToItsCapWithoutBlockingTheChild) {
  StandIn chatty("zenity", "echo 'zenity: Unknown option' >&2; head -c 200000 /dev/zero | tr '\\0' x >&2; echo done");
  ChildProcess child = start(chatty);
  const ChildEnd end = wait_for_end(child);
  EXPECT_EQ(end.exit_code, 0);
  EXPECT_EQ(end.output, "done\n");
  EXPECT_EQ(end.errors.size(), CHILD_ERRORS_KEPT);
  EXPECT_TRUE(end.errors.starts_with("zenity: Unknown option\nxxx")) << end.errors.substr(0, 40);
}

TEST(ChildProcess, OutputPastTheCapEndsTheChild) {
  StandIn endless("zenity", "while :; do echo 0123456789abcdef; done");
  ChildProcess child = start(endless);
  const pid_t pid = child.pid();
  const ChildEnd end = wait_for_end(child, 100);
  EXPECT_TRUE(end.overflowed);
  EXPECT_LE(end.output.size(), 101u);
  EXPECT_TRUE(within(5s, [&] { return has_stopped(pid); }));
}

TEST(ChildProcess, AChildThatNeverAnswersIsEndedWithWhatItStarted) {
  StandIn silent("zenity", "/bin/sleep 100 & echo $! > \"$here/grandchild\"; wait");
  std::optional<ChildProcess> child = start(silent);
  const pid_t pid = child->pid();
  ASSERT_TRUE(within(10s, [&] { return std::filesystem::exists(silent.folder() / "grandchild"); }));
  for (int i = 0; i < 50; ++i) ASSERT_FALSE(child->poll(4096).has_value());

  child.reset();  // ends it without waiting
  const pid_t grandchild = std::stoi(testing::file_text(silent.folder() / "grandchild"));
  EXPECT_TRUE(within(5s, [&] { return has_stopped(pid) && has_stopped(grandchild); }));
  // A later call into the layer reaps what was ended.
  StandIn next("zenity", "exit 0");
  ChildProcess other = start(next);
  wait_for_end(other);
  EXPECT_TRUE(within(5s, [&] {
    StandIn again("zenity", "exit 0");
    ChildProcess reaper = start(again);
    wait_for_end(reaper);
    return !std::filesystem::exists("/proc/" + std::to_string(pid));
  }));
}

// A host that ignores SIGCHLD has its children reaped by the system: the status is lost, and
// whether a line came decides.
TEST(ChildProcess, AStatusTheHostTookIsJudgedByTheOutput) {
  struct sigaction ignore{};
  struct sigaction before{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &before), 0);

  StandIn chooses("zenity", "echo /chosen/path");
  ChildProcess chose = start(chooses);
  const ChildEnd chosen = wait_for_end(chose);
  StandIn cancels("zenity", "exit 1");
  ChildProcess cancelled = start(cancels);
  const ChildEnd nothing = wait_for_end(cancelled);
  ::sigaction(SIGCHLD, &before, nullptr);

  EXPECT_TRUE(chosen.status_lost);
  EXPECT_EQ(chosen.output, "/chosen/path\n");
  EXPECT_TRUE(nothing.status_lost);
  EXPECT_EQ(nothing.output, "");
}

TEST(ChildProcess, RefusesWhatItCannotStart) {
  StandIn stand_in("zenity", "exit 0");
  const auto with_nul = ChildProcess::spawn(program_of(stand_in), {"zenity", std::string("a\0b", 3)}, {});
  ASSERT_FALSE(with_nul);
  EXPECT_EQ(with_nul.error(), "an argument holds a NUL byte");

  const auto missing = ChildProcess::spawn((stand_in.folder() / "missing").string(), {"missing"}, {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory");
  EXPECT_EQ(stand_in.runs(), 0);
}

}  // namespace
}  // namespace quillframe
