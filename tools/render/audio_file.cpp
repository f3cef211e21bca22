#include "audio_file.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <utility>

#include "in_quotes.h"

namespace quenbury::render {
namespace {

using quillframe::fail;
using quillframe::Result;
using quillframe::Status;


std::string sndfile_error(SNDFILE* file) { return sf_strerror(file); }

std::string partial_path_for(const std::string& path) {
  const std::filesystem::path target(path);
  const std::string hidden =
      "." + target.filename().string() + ".partial-" + std::to_string(::getpid());
  return (target.parent_path() / hidden).string();
}

}  // namespace

bool AudioFormat::is_pcm() const {
  switch (sndfile_format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
      return false;
    default:
      return true;
  }
}

AudioFormat wav_24(uint32_t sample_rate, uint32_t channels) {
  return {sample_rate, channels, SF_FORMAT_WAV | SF_FORMAT_PCM_24};
}

void SndfileCloser::operator()(SNDFILE* file) const { sf_close(file); }

AudioReader::AudioReader(SndfileHandle file, AudioFormat format, uint64_t frames, std::string path)
    : file_(std::move(file)), format_(format), frames_(frames), path_(std::move(path)) {}

Result<AudioReader> AudioReader::open(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    return fail("cannot read " + in_quotes(path) + ": it is a folder");
  }
  SF_INFO info{};
  SNDFILE* raw = sf_open(path.c_str(), SFM_READ, &info);
  if (!raw) return fail("cannot read " + in_quotes(path) + ": " + sndfile_error(nullptr));
  SndfileHandle file(raw);
  if (info.channels < 1 || info.samplerate < 1) {
    return fail("cannot read " + in_quotes(path) + ": it states no channels or no sample rate");
  }
  const AudioFormat format{static_cast<uint32_t>(info.samplerate),
                           static_cast<uint32_t>(info.channels), info.format};
  const uint64_t frames =
      (info.frames > 0 && info.frames != SF_COUNT_MAX) ? static_cast<uint64_t>(info.frames) : 0;
  return AudioReader(std::move(file), format, frames, path);
}

Result<uint64_t> AudioReader::read(std::span<float> interleaved) {
  const sf_count_t wanted = static_cast<sf_count_t>(interleaved.size() / format_.channels);
  const sf_count_t got = sf_readf_float(file_.get(), interleaved.data(), wanted);
  if (got < wanted && sf_error(file_.get()) != SF_ERR_NO_ERROR) {
    return fail("cannot read " + in_quotes(path_) + ": " + sndfile_error(file_.get()));
  }
  return static_cast<uint64_t>(got < 0 ? 0 : got);
}

AudioWriter::AudioWriter(SndfileHandle file, AudioFormat format, std::string path,
                         std::string partial_path)
    : file_(std::move(file)),
      format_(format),
      path_(std::move(path)),
      partial_path_(std::move(partial_path)) {}

Result<AudioWriter> AudioWriter::create(const std::string& path, const AudioFormat& format) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(format.sample_rate);
  info.channels = static_cast<int>(format.channels);
  info.format = format.sndfile_format;
  if (!sf_format_check(&info)) {
    return fail("cannot write " + in_quotes(path) + ": libsndfile cannot write this format");
  }
  std::string partial = partial_path_for(path);
  SNDFILE* raw = sf_open(partial.c_str(), SFM_WRITE, &info);
  if (!raw) return fail("cannot write " + in_quotes(path) + ": " + sndfile_error(nullptr));
  SndfileHandle file(raw);
  if (format.is_pcm()) sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return AudioWriter(std::move(file), format, path, std::move(partial));
}

AudioWriter::AudioWriter(AudioWriter&& other) noexcept
    : file_(std::move(other.file_)),
      format_(other.format_),
      path_(std::move(other.path_)),
      partial_path_(std::exchange(other.partial_path_, {})) {}

AudioWriter::~AudioWriter() {
  if (partial_path_.empty()) return;  // moved from, or finished
  file_.reset();
  std::remove(partial_path_.c_str());
}

Status AudioWriter::write(std::span<const float> interleaved) {
  const sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / format_.channels);
  if (sf_writef_float(file_.get(), interleaved.data(), frames) != frames) {
    return fail("cannot write " + in_quotes(path_) + ": " + sndfile_error(file_.get()));
  }
  return {};
}

Status AudioWriter::finish() {
  if (sf_close(file_.release()) != 0) {
    return fail("cannot write " + in_quotes(path_) + ": the file could not be completed");
  }
  std::error_code error;
  std::filesystem::rename(partial_path_, path_, error);
  if (error) return fail("cannot write " + in_quotes(path_) + ": " + error.message());
  partial_path_.clear();
  return {};
}

}  // namespace quenbury::render
