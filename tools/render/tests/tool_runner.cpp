/*
 * Starts the tool as a child process with its output going to files, and turns the way it ended
 * into one exit code. run_tool waits for the end, while RunningTool keeps the pid so that a test
 * can signal or poll the run first; both go through spawn_tool and read the files back with slurp.
 * The audio helpers write, read and generate interleaved samples through AudioWriter and
 * AudioReader. Both folder-owning classes name their folders by process id and a counter, which
 * keeps parallel test processes apart.
 */
#include "tool_runner.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <utility>
#include <fstream>
#include <thread>
#include <sstream>

extern char** environ;

namespace quenbury::render::testing {
namespace {

// Starts the tool with its standard output and error going to files; -1 if it could not start.
pid_t spawn_tool(const std::string& executable, const std::vector<std::string>& args,
                 const std::string& out_path, const std::string& err_path, const ToolLimits& limits) {
  // Built before the fork because allocating memory in the child is not async-signal-safe. The
  // pointers refer to the caller's strings, and execve needs the closing null.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  // The parent leaves here with the pid, or with -1 if fork failed. Later failures show as exit
  // codes: 126 for the set-up and 127 for the exec.
  if (child != 0) return child;
  // In the child only async-signal-safe calls, up to the exec.
  const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(126);
  if (limits.file_size) {
    // Sets the soft and the hard limit alike. Ignoring SIGXFSZ carries over the exec, so the tool
    // gets a write error instead of being killed.
    const rlimit limit{*limits.file_size, *limits.file_size};
    ::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
  }
  ::execve(executable.c_str(), argv.data(), environ);
  ::_exit(127);
}

// Blocks until the child ends and reaps it. A death by signal becomes 128 plus its number, as in a
// shell: SIGKILL (9) gives 137.
int exit_code_of(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    // A wait interrupted by a signal is tried again; another error gives -1.
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

ToolRun run_tool(const std::string& executable, const std::vector<std::string>& args,
                 const ToolLimits& limits) {
  // Removed on return, by which time both outputs have been copied into strings.
  const ScratchFolder scratch;
  const std::string out_path = scratch.path("stdout");
  const std::string err_path = scratch.path("stderr");
  ToolRun run;
  const pid_t child = spawn_tool(executable, args, out_path, err_path, limits);
  if (child > 0) run.exit_code = exit_code_of(child);
  run.out = slurp(out_path);
  run.err = slurp(err_path);
  return run;
}

RunningTool::RunningTool(const std::string& executable, const std::vector<std::string>& args) {
  static int count = 0;
  folder_ = std::filesystem::temp_directory_path() /
            ("render-run-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
  std::filesystem::create_directories(folder_);
  // The folder must exist by now, since the child creates the files but not their folder.
  pid_ = spawn_tool(executable, args, folder_ / "stdout", folder_ / "stderr", {});
}

RunningTool::~RunningTool() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    // Reaps the killed child before its folder is removed, so it cannot still be writing there.
    exit_code_of(pid_);
  }
  // The overload with an error code does not throw, which matters in a destructor.
  std::error_code error;
  std::filesystem::remove_all(folder_, error);
}

ToolRun RunningTool::finish() {
  ToolRun run;
  // Clearing pid_ keeps the destructor from signalling a number the system may have given to
  // another process. A second call returns the output again, with exit code -1.
  if (pid_ > 0) run.exit_code = exit_code_of(std::exchange(pid_, -1));
  run.out = slurp(folder_ / "stdout");
  run.err = slurp(folder_ / "stderr");
  return run;
}

ToolRun RunningTool::finish_within(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // WNOHANG returns 0 at once while the run is still going.
    const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      pid_ = -1;
      ToolRun run;
      run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      run.out = out_so_far();
      run.err = err_so_far();
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // If the run ended after the last poll it is still unreaped, so the signal has no effect and
  // finish() reports its real exit code.
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  return finish();
}

std::string RunningTool::out_so_far() const { return slurp(folder_ / "stdout"); }
std::string RunningTool::err_so_far() const { return slurp(folder_ / "stderr"); }

// ASSERT_ macros return from the function they are in, which must be void. The calling test goes
// on after a failure here.
void write_audio(const std::string& path, const AudioData& audio) {
  auto writer = AudioWriter::create(path, audio.format);
  ASSERT_TRUE(writer) << writer.error();
  ASSERT_TRUE(writer->write(audio.samples));
  ASSERT_TRUE(writer->finish());
}

AudioData read_audio(const std::string& path) {
  AudioData audio;
  auto reader = AudioReader::open(path);
  EXPECT_TRUE(reader) << reader.error();
  if (!reader) return audio;
  audio.format = reader->format();
  std::vector<float> block(1024 * audio.format.channels);
  for (;;) {
    auto got = reader->read(block);
    EXPECT_TRUE(got);
    if (!got || *got == 0) break;
    // read counts frames, so the count is multiplied by the channels to get samples.
    audio.samples.insert(audio.samples.end(), block.begin(),
                         block.begin() + static_cast<std::ptrdiff_t>(*got * audio.format.channels));
  }
  return audio;
}

AudioData sines(AudioFormat format, size_t frames, float amplitude) {
  AudioData audio{format, std::vector<float>(frames * format.channels)};
  for (size_t f = 0; f < frames; ++f) {
    for (uint32_t c = 0; c < format.channels; ++c) {
      // 237 Hz for the first channel and 457 Hz for the second, so swapped channels are noticed.
      // Each sine starts at exactly 0.
      const double hz = 220.0 * (c + 1) + 17.0;
      audio.samples[f * format.channels + c] = static_cast<float>(
          amplitude * std::sin(2 * M_PI * hz * static_cast<double>(f) / format.sample_rate));
    }
  }
  return audio;
}

ScratchFolder::ScratchFolder() {
  static int count = 0;
  folder_ = std::filesystem::temp_directory_path() /
            ("render-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
  std::filesystem::create_directories(folder_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  std::filesystem::remove_all(folder_, error);
}

}  // namespace quenbury::render::testing
