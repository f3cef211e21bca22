#pragma once
// ChildProcess: a desktop program the editor started and watches from its ticks. Started with
// posix_spawn from an argument vector (never a shell), in a process group of its own, with no
// descriptor of ours but its stdout and stderr pipes; read without blocking, reaped by its own
// pid, ended without waiting.

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace quillframe {

// How a finished child ended and what it printed.
struct ChildEnd {
  // Its exit code, or none when it was killed by a signal or its status went to someone else
  // (a host that reaps every child, say).
  std::optional<int> exit_code;
  bool status_lost = false;
  // More than the cap came on stdout: the child was ended there and `output` is incomplete.
  bool overflowed = false;
  std::string output;
  // The start of what it wrote on stderr (the rest is read and dropped): where a program that
  // exits with the same code for a cancel and a usage error says which it was.
  std::string errors;
};

// How much of a child's stderr is kept.
inline constexpr std::size_t CHILD_ERRORS_KEPT = 2048;

class ChildProcess {
 public:
  // Starts `program` (an absolute path) with `arguments` (argv[0] first) and `environment`
  // ("NAME=value" each). Its stdin is /dev/null, its stdout and stderr pipes that only we
  // read; every other descriptor is closed in it and its signals start at their defaults.
  // An argument or variable holding a NUL byte is refused.
  static Result<ChildProcess> spawn(const std::string& program, const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& environment);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Ends the child if it still runs.
  ~ChildProcess();

  // Looks once, without waiting: reads what stdout holds (at most `cap` bytes in all) and
  // reaps the child if it exited. The end once the child is done, else none. A child whose
  // status was lost is done when its stdout closes. Gives the end once; none after.
  std::optional<ChildEnd> poll(std::size_t cap);

  // Kills the child's process group and reaps it if it is already gone; a child that is not
  // yet gone is reaped by a later call into this layer. Never waits.
  void end();

  pid_t pid() const { return pid_; }

 private:
  ChildProcess(pid_t pid, int output_fd, int error_fd) : pid_(pid), output_fd_(output_fd), error_fd_(error_fd) {}

  enum class Reading { Open, Closed, Overflow };
  Reading read_output(std::size_t cap);
  void read_errors();
  void close_output();

  pid_t pid_ = -1;  // -1 once reaped, lost or ended
  int output_fd_ = -1;
  int error_fd_ = -1;
  std::string output_;
  std::string errors_;
  bool done_ = false;
};

}  // namespace quillframe
