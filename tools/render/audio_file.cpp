/*
 * Reads and writes audio by giving an open descriptor to libsndfile, and turns failures into
 * one-line messages that name the path. AudioReader::open() probes the file and fills in the
 * format and frame counts, after which read() is called until it gives 0. AudioWriter::create()
 * checks the format, opens the output and attaches libsndfile to it; write() then takes blocks,
 * and finish() must come last because it gives up the handle. In both classes the handle is closed
 * before the descriptor beneath it.
 */
#include "audio_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "in_quotes.h"
#include "sndfile_words.h"

namespace quenbury::render {
namespace {

using quillframe::fail;
using quillframe::Result;
using quillframe::Status;

std::string cannot_read(const std::string& path, const std::string& why) {
  return "cannot read " + in_quotes(path) + ": " + why;
}

std::string cannot_write(const std::string& path, const std::string& why) {
  return "cannot write " + in_quotes(path) + ": " + why;
}

// Starts at the last byte, so each earlier one shifts it up: the bytes 02 01 give 1, then 0x0102 =
// 258. A count above 4 would push the high bytes out.
uint32_t little_endian(const unsigned char* bytes, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

// The frames a RIFF WAV file's header states: its data chunk's size over the fmt chunk's block
// size; nothing when the file is not that or does not say.
std::optional<uint64_t> stated_wav_frames(int fd) {
  unsigned char head[12];
  // pread leaves the descriptor's offset where it is, which matters because libsndfile is already
  // reading through the same descriptor.
  if (::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return std::nullopt;
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return std::nullopt;
  uint32_t block = 0;
  off_t at = 12;
  // The limit bounds the walk over a file made of many tiny chunks. Even an empty chunk moves on
  // by its 8 header bytes.
  for (int chunks = 0; chunks < 64; ++chunks) {
    unsigned char chunk[8 + 16];
    const ssize_t got = ::pread(fd, chunk, sizeof chunk, at);
    if (got < 8) return std::nullopt;
    const uint32_t size = little_endian(chunk + 4, 4);
    // The block size is the two bytes at offset 12 of the fmt body, so 14 body bytes must have
    // arrived. A short read near the end of the file is otherwise fine.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && got >= 8 + 14) block = little_endian(chunk + 8 + 12, 2);
    if (std::memcmp(chunk, "data", 4) == 0) {
      if (block == 0 || size == 0xFFFFFFFFu) return std::nullopt;  // no fmt yet, or a streamed length
      return size / block;
    }
    // RIFF pads chunks to an even length without counting the pad byte: a size of 5 moves on by 8
    // + 5 + 1 = 14.
    at += 8 + static_cast<off_t>(size) + (size & 1);
  }
  return std::nullopt;
}

}  // namespace

bool AudioFormat::is_pcm() const {
  // Every subtype except the two floating-point ones counts as PCM; create() uses the answer to
  // turn clipping on.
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

AudioReader::AudioReader(int fd, SndfileHandle file, AudioFormat format, uint64_t frames,
                         std::string path)
    : fd_(fd), file_(std::move(file)), format_(format), frames_(frames), path_(std::move(path)) {}

AudioReader::AudioReader(AudioReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      file_(std::move(other.file_)),
      format_(other.format_),
      frames_(other.frames_),
      missing_frames_(other.missing_frames_),
      path_(std::move(other.path_)) {}

AudioReader::~AudioReader() {
  // Must come before the close: members are destroyed only after this body, and libsndfile would
  // then close its handle on a dead descriptor.
  file_.reset();
  if (fd_ >= 0) ::close(fd_);
}

Result<AudioReader> AudioReader::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(cannot_read(path, std::strerror(errno)));
  struct stat info {};
  // Opening a folder read-only succeeds, so it has to be caught here to get a clear message.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return fail(cannot_read(path, "it is a folder"));
  }
  SF_INFO sf_info{};
  SNDFILE* raw = sf_open_fd(fd, SFM_READ, &sf_info, SF_FALSE);
  if (!raw) {
    const std::string words = read_failure_words(sf_error(nullptr), sf_strerror(nullptr));
    ::close(fd);
    return fail(cannot_read(path, words));
  }
  // From here the reader owns descriptor and handle, so the returns below need no close of their
  // own.
  AudioReader reader(fd, SndfileHandle(raw), {}, 0, path);
  if (sf_info.channels < 1 || sf_info.samplerate < 1) {
    return fail(cannot_read(path, "it states no channels or no sample rate"));
  }
  reader.format_ = {static_cast<uint32_t>(sf_info.samplerate),
                    static_cast<uint32_t>(sf_info.channels), sf_info.format};
  reader.frames_ = (sf_info.frames > 0 && sf_info.frames != SF_COUNT_MAX)
                       ? static_cast<uint64_t>(sf_info.frames)
                       : 0;
  if ((sf_info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV) {
    const std::optional<uint64_t> stated = stated_wav_frames(fd);
    // A header stating 1000 frames where libsndfile finds 600 gives 400. The comparison keeps the
    // unsigned subtraction from wrapping.
    if (stated && *stated > reader.frames_) reader.missing_frames_ = *stated - reader.frames_;
  }
  return reader;
}

Result<uint64_t> AudioReader::read(std::span<float> interleaved) {
  // Seven floats with two channels ask for 3 frames. open() has ruled out zero channels.
  const sf_count_t wanted = static_cast<sf_count_t>(interleaved.size() / format_.channels);
  const sf_count_t got = sf_readf_float(file_.get(), interleaved.data(), wanted);
  // A short count alone is just the end of the file; it is a failure only when libsndfile also
  // reports an error.
  if (got < wanted && sf_error(file_.get()) != SF_ERR_NO_ERROR) {
    return fail(cannot_read(path_, read_failure_words(sf_error(file_.get()), sf_strerror(file_.get()))));
  }
  return static_cast<uint64_t>(got < 0 ? 0 : got);
}

AudioWriter::AudioWriter(SndfileHandle file, AudioFormat format, OutputFile output)
    : file_(std::move(file)), format_(format), output_(std::move(output)) {}

AudioWriter::~AudioWriter() { file_.reset(); }  // before the output drops its unfinished file

Result<AudioWriter> AudioWriter::create(const std::string& path, const AudioFormat& format) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(format.sample_rate);
  info.channels = static_cast<int>(format.channels);
  info.format = format.sndfile_format;
  // Checked before the output is opened, so a format that cannot be written leaves the destination
  // alone.
  if (!sf_format_check(&info)) {
    return fail(cannot_write(path, "the input's format can be read but not written"));
  }
  auto output = OutputFile::open(path);
  if (!output) return fail(output.error());
  SNDFILE* raw = sf_open_fd(output->fd(), SFM_WRITE, &info, SF_FALSE);
  if (!raw) {
    return fail(cannot_write(path, write_failure_words(sf_error(nullptr), sf_strerror(nullptr),
                                                       format.sample_rate)));
  }
  SndfileHandle file(raw);
  if (format.is_pcm()) sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return AudioWriter(std::move(file), format, std::move(*output));
}

Status AudioWriter::write(std::span<const float> interleaved) {
  const sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / format_.channels);
  if (sf_writef_float(file_.get(), interleaved.data(), frames) != frames) {
    return fail(cannot_write(output_.name(),
                             write_failure_words(sf_error(file_.get()), sf_strerror(file_.get()),
                                                 format_.sample_rate)));
  }
  return {};
}

Status AudioWriter::finish() {
  // release() keeps the destructor from closing the handle again. Closing can still write the
  // header, so its result is checked before the commit.
  if (sf_close(file_.release()) != SF_ERR_NO_ERROR) {
    return fail(cannot_write(output_.name(), "the file could not be completed"));
  }
  return output_.commit();
}

}  // namespace quenbury::render
