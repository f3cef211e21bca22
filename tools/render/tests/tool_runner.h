#pragma once
// Runs the quenbury-render executable as a user would and keeps what it printed, and makes
// small audio files for it in a scratch folder.

#include <filesystem>
#include <string>
#include <vector>

#include "audio_file.h"

namespace quenbury::render::testing {

struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

ToolRun run_tool(const std::string& executable, const std::vector<std::string>& args);

struct AudioData {
  AudioFormat format;
  std::vector<float> samples;  // interleaved
  size_t frames() const { return samples.size() / format.channels; }
  float at(size_t frame, uint32_t channel) const { return samples[frame * format.channels + channel]; }
};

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
