#pragma once
// Runs the quenbury-render executable as a user would and keeps what it printed, and makes
// small audio files for it in a scratch folder.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audio_file.h"

namespace quenbury::render::testing {

struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

struct ToolLimits {
  // RLIMIT_FSIZE for the run, with SIGXFSZ ignored: writes past it fail with EFBIG, as on a
  // full disk.
  std::optional<uint64_t> file_size;
};

ToolRun run_tool(const std::string& executable, const std::vector<std::string>& args,
                 const ToolLimits& limits = {});

// A run left going, so that a test can signal it; finish() waits for its end.
class RunningTool {
 public:
  RunningTool(const std::string& executable, const std::vector<std::string>& args);
  ~RunningTool();  // kills a run that was not finished
  RunningTool(const RunningTool&) = delete;
  RunningTool& operator=(const RunningTool&) = delete;

  pid_t pid() const { return pid_; }
  ToolRun finish();
  // Waits at most `limit` for the end, then kills the run (its exit code is then 128 + SIGKILL).
  ToolRun finish_within(std::chrono::milliseconds limit);
  // What the run printed so far.
  std::string out_so_far() const;
  std::string err_so_far() const;

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
};

struct AudioData {
  AudioFormat format;
  std::vector<float> samples;  // interleaved
  size_t frames() const { return samples.size() / format.channels; }
  float at(size_t frame, uint32_t channel) const { return samples[frame * format.channels + channel]; }
};

// The whole file as bytes; empty when it cannot be read.
std::string slurp(const std::string& path);

void write_audio(const std::string& path, const AudioData& audio);
AudioData read_audio(const std::string& path);

// A sine per channel (each at its own frequency) of the given amplitude.
AudioData sines(AudioFormat format, size_t frames, float amplitude);

// A folder under the temporary directory, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  std::string path(const std::string& name) const { return (folder_ / name).string(); }

 private:
  std::filesystem::path folder_;
};

}  // namespace quenbury::render::testing
