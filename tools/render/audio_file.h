#pragma once
// Audio files through libsndfile, read and written block by block as interleaved 32-bit floats.

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "base/result.h"
#include "output_file.h"

namespace quenbury::render {

struct AudioFormat {
  uint32_t sample_rate = 0;
  uint32_t channels = 0;
  int sndfile_format = 0;  // libsndfile's SF_FORMAT_* major type, subtype and endianness

  bool is_pcm() const;
};

// 24-bit PCM WAV, the demo sound's format.
AudioFormat wav_24(uint32_t sample_rate, uint32_t channels);

struct SndfileCloser {
  void operator()(SNDFILE* file) const;
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

class AudioReader {
 public:
  // Failures are the tool's line for the file ("cannot read \"IN\": ...").
  static quillframe::Result<AudioReader> open(const std::string& path);
  AudioReader(AudioReader&& other) noexcept;
  AudioReader& operator=(AudioReader&&) = delete;
  ~AudioReader();

  const AudioFormat& format() const { return format_; }
  // The frame count the file states; 0 when it does not know.
  uint64_t frames() const { return frames_; }
  // For a WAV file cut short, how many frames its header states beyond those it holds.
  uint64_t missing_frames() const { return missing_frames_; }
  // Reads up to buffer.size() / channels frames; gives the frames read, 0 at the end.
  quillframe::Result<uint64_t> read(std::span<float> interleaved);

 private:
  AudioReader(int fd, SndfileHandle file, AudioFormat format, uint64_t frames, std::string path);

  int fd_;  // libsndfile reads it and leaves closing it to the reader
  SndfileHandle file_;
  AudioFormat format_;
  uint64_t frames_;
  uint64_t missing_frames_ = 0;
  std::string path_;
};

// Writes through an OutputFile: into a hidden file that replaces the destination only when
// complete, straight into a device, or through a spool into a pipe.
class AudioWriter {
 public:
  static quillframe::Result<AudioWriter> create(const std::string& path, const AudioFormat& format);
  AudioWriter(AudioWriter&& other) noexcept = default;
  AudioWriter& operator=(AudioWriter&&) = delete;
  ~AudioWriter();  // drops the unfinished file unless finish() succeeded

  // Writes whole frames; PCM formats clip samples outside -1..1 rather than wrapping.
  quillframe::Status write(std::span<const float> interleaved);
  // Completes the file and moves it to its destination.
  quillframe::Status finish();

 private:
  AudioWriter(SndfileHandle file, AudioFormat format, OutputFile output);

  SndfileHandle file_;
  AudioFormat format_;
  OutputFile output_;
};

}  // namespace quenbury::render
