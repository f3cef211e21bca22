#include "host/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "base/owned_fd.h"

namespace quillframe {
namespace {

constexpr std::string_view HOLDS_NUL = "an argument holds a NUL byte";

std::string system_error(int code) { return std::strerror(code); }

// Children that were killed but not yet gone; every call into this layer reaps those that are.
// Only our own pids are ever waited for, so a host's own children are never touched.
class EndedChildren {
 public:
  void add(pid_t pid) {
    const std::lock_guard lock(mutex_);
    pids_.push_back(pid);
  }
  void reap() {
    const std::lock_guard lock(mutex_);
    std::erase_if(pids_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
  }

 private:
  std::mutex mutex_;
  std::vector<pid_t> pids_;
};

EndedChildren& ended_children() {
  static EndedChildren children;
  return children;
}

pid_t wait_without_blocking(pid_t pid, int* status) {
  while (true) {
    const pid_t got = ::waitpid(pid, status, WNOHANG);
    if (got >= 0 || errno != EINTR) return got;
  }
}

// The C views of a list of strings, ended by a null pointer.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

bool holds_nul(const std::vector<std::string>& strings) {
  return std::any_of(strings.begin(), strings.end(),
                     [](const std::string& s) { return s.find('\0') != std::string::npos; });
}

// What the child starts with: stdout on the pipe (first, so that a pipe end that landed on
// 0, 1 or 2 is in place before those are reopened), stdin and stderr on /dev/null, nothing else.
class SpawnSetup {
 public:
  explicit SpawnSetup(int output_fd) {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
    ok_ = ::posix_spawn_file_actions_adddup2(&actions_, output_fd, STDOUT_FILENO) == 0 &&
          ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
          ::posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
          ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1) == 0;
    // Its own process group, so that ending it ends what it started; no signal blocked or
    // ignored because the host blocks or ignores it.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    ok_ = ok_ &&
          ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                       POSIX_SPAWN_SETSIGDEF) == 0 &&
          ::posix_spawnattr_setpgroup(&attributes_, 0) == 0 &&
          ::posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
          ::posix_spawnattr_setsigdefault(&attributes_, &all) == 0;
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    ::posix_spawnattr_destroy(&attributes_);
    ::posix_spawn_file_actions_destroy(&actions_);
  }

  bool ok() const { return ok_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
  bool ok_ = false;
};

}  // namespace

Result<ChildProcess> ChildProcess::spawn(const std::string& program, const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& environment) {
  ended_children().reap();
  if (arguments.empty()) return fail("no program name");
  if (program.find('\0') != std::string::npos || holds_nul(arguments) || holds_nul(environment)) {
    return fail(std::string(HOLDS_NUL));
  }

  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return fail(system_error(errno));
  OwnedFd read_end(ends[0]);
  const OwnedFd write_end(ends[1]);
  // Only our end is non-blocking: the child writes to an ordinary blocking stdout.
  const int flags = ::fcntl(read_end.get(), F_GETFL);
  if (flags < 0 || ::fcntl(read_end.get(), F_SETFL, flags | O_NONBLOCK) != 0) return fail(system_error(errno));

  const SpawnSetup setup(write_end.get());
  if (!setup.ok()) return fail("couldn't prepare the child process");
  const std::vector<char*> argv = c_strings(arguments);
  const std::vector<char*> envp = c_strings(environment);
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(), argv.data(), envp.data());
  if (error != 0) return fail(system_error(error));
  return ChildProcess(pid, read_end.release());
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      output_fd_(std::exchange(other.output_fd_, -1)),
      output_(std::move(other.output_)),
      done_(std::exchange(other.done_, true)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    end();
    pid_ = std::exchange(other.pid_, -1);
    output_fd_ = std::exchange(other.output_fd_, -1);
    output_ = std::move(other.output_);
    done_ = std::exchange(other.done_, true);
  }
  return *this;
}

ChildProcess::~ChildProcess() { end(); }

void ChildProcess::close_output() {
  if (output_fd_ >= 0) ::close(output_fd_);
  output_fd_ = -1;
}

ChildProcess::Reading ChildProcess::read_output(std::size_t cap) {
  if (output_fd_ < 0) return Reading::Closed;
  char buffer[4096];
  while (true) {
    // One byte past the cap is enough to know it was passed.
    const std::size_t room = std::min(sizeof buffer, cap + 1 - std::min(cap + 1, output_.size()));
    if (room == 0) return Reading::Overflow;
    const ssize_t got = ::read(output_fd_, buffer, room);
    if (got > 0) {
      output_.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got == 0) {
      close_output();
      return Reading::Closed;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Reading::Open;
    close_output();  // a read error ends the output as its close would
    return Reading::Closed;
  }
}

std::optional<ChildEnd> ChildProcess::poll(std::size_t cap) {
  if (done_) return std::nullopt;
  ended_children().reap();
  ChildEnd result;
  Reading reading = read_output(cap);
  if (reading != Reading::Overflow && pid_ > 0) {
    int status = 0;
    const pid_t got = wait_without_blocking(pid_, &status);
    if (got == 0) return std::nullopt;
    if (got == pid_) {
      if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
      reading = read_output(cap);  // what it wrote before it went
    } else {
      result.status_lost = true;
    }
    pid_ = -1;  // reaped or not ours any more: never signalled again
  } else if (pid_ <= 0) {
    result.status_lost = true;
  }
  if (reading == Reading::Open && result.status_lost) return std::nullopt;  // done once stdout closes
  result.overflowed = reading == Reading::Overflow;
  result.output = std::move(output_);
  end();
  return result;
}

void ChildProcess::end() {
  done_ = true;
  close_output();
  if (pid_ <= 0) return;
  const pid_t pid = std::exchange(pid_, -1);
  if (wait_without_blocking(pid, nullptr) != 0) return;  // gone already, or not ours
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  if (wait_without_blocking(pid, nullptr) == 0) ended_children().add(pid);
}

}  // namespace quillframe
