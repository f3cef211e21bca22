#include "tool_runner.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

extern char** environ;

namespace quenbury::render::testing {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

ToolRun run_tool(const std::string& executable, const std::vector<std::string>& args) {
  const ScratchFolder scratch;
  const std::string out_path = scratch.path("stdout");
  const std::string err_path = scratch.path("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ToolRun run;
  pid_t child = 0;
  if (posix_spawn(&child, executable.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = slurp(out_path);
  run.err = slurp(err_path);
  return run;
}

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
    audio.samples.insert(audio.samples.end(), block.begin(),
                         block.begin() + static_cast<std::ptrdiff_t>(*got * audio.format.channels));
  }
  return audio;
}

AudioData sines(AudioFormat format, size_t frames, float amplitude) {
  AudioData audio{format, std::vector<float>(frames * format.channels)};
  for (size_t f = 0; f < frames; ++f) {
    for (uint32_t c = 0; c < format.channels; ++c) {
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
