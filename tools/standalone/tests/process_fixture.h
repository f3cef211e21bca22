#pragma once
// The programs the tests start beside the one under test (servers, a window manager): found in
// the usual folders, started with no terminal, stopped by their pids.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quenbury::standalone::testing {

std::optional<std::string> find_program(const std::string& name);
// Standard input, output and error on /dev/null; `env` replaces the inherited variables of the
// same names; `pass_fd`, when given, is the child's descriptor 3. -1 when it could not start.
pid_t spawn_quietly(const std::vector<std::string>& args, const std::vector<std::string>& env = {}, int pass_fd = -1);
bool wait_exit(pid_t pid, std::chrono::milliseconds limit);
// SIGTERM, and SIGKILL only when it has not ended within the limit.
void stop_process(pid_t pid, std::chrono::milliseconds limit);

}  // namespace quenbury::standalone::testing
