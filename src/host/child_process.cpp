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

// What the child starts with: stdout and stderr on their pipes (first, so that a pipe end that
// landed on 0, 1 or 2 is in place before those are reopened), stdin on /dev/null, nothing else.
// Both pipe ends are above 2: see spawn.
class SpawnSetup {
 public:
  SpawnSetup(int output_fd, int error_fd) {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
    ok_ = ::posix_spawn_file_actions_adddup2(&actions_, output_fd, STDOUT_FILENO) == 0 &&
          ::posix_spawn_file_actions_adddup2(&actions_, error_fd, STDERR_FILENO) == 0 &&
          ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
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

// A pipe from the child to us: ends[0] ours, non-blocking; ends[1] the child's, an ordinary
// blocking descriptor moved above 2, so that no dup2 of the other pipe onto stdout or stderr
// closes it first. The error code on a failure, with nothing left open.
int open_child_pipe(int ends[2]) {
  if (::pipe2(ends, O_CLOEXEC) != 0) return errno;
  int error = 0;
  if (ends[1] <= STDERR_FILENO) {
    const int moved = ::fcntl(ends[1], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) error = errno;
    ::close(ends[1]);
    ends[1] = moved;
  }
  const int flags = error ? -1 : ::fcntl(ends[0], F_GETFL);
  if (!error && (flags < 0 || ::fcntl(ends[0], F_SETFL, flags | O_NONBLOCK) != 0)) error = errno;
  if (error) {
    for (int i = 0; i < 2; ++i) {
      if (ends[i] >= 0) ::close(ends[i]);
    }
  }
  return error;
}

}  // namespace

Result<ChildProcess> ChildProcess::spawn(const std::string& program, const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& environment) {
  ended_children().reap();
  if (arguments.empty()) return fail("no program name");
  if (program.find('\0') != std::string::npos || holds_nul(arguments) || holds_nul(environment)) {
    return fail(std::string(HOLDS_NUL));
  }

  int output_ends[2];
  if (const int error = open_child_pipe(output_ends)) return fail(system_error(error));
  OwnedFd output(output_ends[0]);
  const OwnedFd output_in_child(output_ends[1]);
  int error_ends[2];
  if (const int error = open_child_pipe(error_ends)) return fail(system_error(error));
  OwnedFd errors(error_ends[0]);
  const OwnedFd errors_in_child(error_ends[1]);

  const SpawnSetup setup(output_in_child.get(), errors_in_child.get());
  if (!setup.ok()) return fail("couldn't prepare the child process");
  const std::vector<char*> argv = c_strings(arguments);
  const std::vector<char*> envp = c_strings(environment);
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(), argv.data(), envp.data());
  if (error != 0) return fail(system_error(error));
  return ChildProcess(pid, output.release(), errors.release());
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      output_fd_(std::exchange(other.output_fd_, -1)),
      error_fd_(std::exchange(other.error_fd_, -1)),
      output_(std::move(other.output_)),
      errors_(std::move(other.errors_)),
      done_(std::exchange(other.done_, true)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    end();
    pid_ = std::exchange(other.pid_, -1);
    output_fd_ = std::exchange(other.output_fd_, -1);
    error_fd_ = std::exchange(other.error_fd_, -1);
    output_ = std::move(other.output_);
    errors_ = std::move(other.errors_);
    done_ = std::exchange(other.done_, true);
  }
  return *this;
}

ChildProcess::~ChildProcess() { end(); }

void ChildProcess::close_output() {
  for (int* fd : {&output_fd_, &error_fd_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void ChildProcess::read_errors() {
  if (error_fd_ < 0) return;
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(error_fd_, buffer, sizeof buffer);
    if (got > 0) {
      const std::size_t room = CHILD_ERRORS_KEPT - std::min(CHILD_ERRORS_KEPT, errors_.size());
      errors_.append(buffer, std::min(room, static_cast<std::size_t>(got)));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    ::close(error_fd_);  // its end, or a read error that ends it the same way
    error_fd_ = -1;
    return;
  }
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
  read_errors();
  Reading reading = read_output(cap);
  if (reading != Reading::Overflow && pid_ > 0) {
    int status = 0;
    const pid_t got = wait_without_blocking(pid_, &status);
    if (got == 0) return std::nullopt;
    if (got == pid_) {
      if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
      reading = read_output(cap);  // what it wrote before it went
      read_errors();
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
  result.errors = std::move(errors_);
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
