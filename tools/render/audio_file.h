#pragma once
// Audio files through libsndfile, read and written block by block as interleaved 32-bit floats.

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "base/result.h"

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
  static quillframe::Result<AudioReader> open(const std::string& path);

  const AudioFormat& format() const { return format_; }
  // The frame count the file states; 0 when it does not know.
  uint64_t frames() const { return frames_; }
  // Reads up to buffer.size() / channels frames; gives the frames read, 0 at the end.
  quillframe::Result<uint64_t> read(std::span<float> interleaved);

 private:
  AudioReader(SndfileHandle file, AudioFormat format, uint64_t frames, std::string path);

  SndfileHandle file_;
  AudioFormat format_;
  uint64_t frames_;
  std::string path_;
};

// Writes into a hidden file beside the destination and moves it into place only when the
// whole file is complete, so a failed render never leaves a partial OUT (and OUT may be IN).
class AudioWriter {
 public:
  static quillframe::Result<AudioWriter> create(const std::string& path, const AudioFormat& format);
  AudioWriter(AudioWriter&& other) noexcept;
  AudioWriter& operator=(AudioWriter&&) = delete;
  ~AudioWriter();  // removes the unfinished file unless finish() succeeded

  // Writes whole frames; PCM formats clip samples outside -1..1 rather than wrapping.
  quillframe::Status write(std::span<const float> interleaved);
  // Closes the file and moves it to its destination.
  quillframe::Status finish();

 private:
  AudioWriter(SndfileHandle file, AudioFormat format, std::string path, std::string partial_path);

  SndfileHandle file_;
  AudioFormat format_;
  std::string path_;
  std::string partial_path_;
};

}  // namespace quenbury::render
