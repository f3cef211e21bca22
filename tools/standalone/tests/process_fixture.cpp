/*
 * Finds, starts and stops the helper programs that tests need. The pid from spawn_quietly belongs
 * to the caller, who ends the child through stop_process or collects it with wait_exit; until one
 * of them reaps it, an ended child remains a zombie.
 */
#include "process_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <thread>

extern char** environ;

namespace quenbury::standalone::testing {

// The first executable match wins in this fixed order; PATH is not consulted.
std::optional<std::string> find_program(const std::string& name) {
  for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::string path = std::string(folder) + "/" + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return std::nullopt;
}

pid_t spawn_quietly(const std::vector<std::string>& args, const std::vector<std::string>& env, int display_fd) {
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // The given variables replace the inherited ones of the same names (DISPLAY above all).
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    const auto same_name = [&](const std::string& given) {
      // The "=" is compared too: a given DISPLAY=:5 drops the inherited DISPLAY=:0 but would keep
      // DISPLAYS=x.
      return entry.substr(0, entry.find('=') + 1) == given.substr(0, given.find('=') + 1);
    };
    if (std::none_of(env.begin(), env.end(), same_name)) environment.emplace_back(entry);
  }
  environment.insert(environment.end(), env.begin(), env.end());
  std::vector<char*> envp;
  // Pointers are taken only after the last insertion, because a growing vector moves its strings.
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (display_fd >= 0) posix_spawn_file_actions_adddup2(&actions, display_fd, 3);
  pid_t pid = -1;
  // posix_spawn returns its error number, so nonzero means failure.
  const int failed = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

// True also means the child was reaped, so its pid must not be used again.
bool wait_exit(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void stop_process(pid_t pid, std::chrono::milliseconds limit) {
  // kill treats 0 and negative pids as groups of processes, and a failed spawn gives -1.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  if (wait_exit(pid, limit)) return;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace quenbury::standalone::testing
