/*
 * Reads and writes a whole plug-in state as bytes. Reading checks the type and size of the opened
 * file, then reads until end of file with the size cap enforced again on the way; writing fills an
 * OutputFile and commits it only after the last byte went out.
 */
#include "state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "clap/state_size.h"
#include "in_quotes.h"
#include "output_file.h"

namespace quenbury::render {
namespace {

using quillframe::fail;
using quillframe::STATE_SIZE_CAP;

std::string cannot_read(const std::string& path, const std::string& why) {
  return "cannot read " + in_quotes(path) + ": " + why;
}

std::string too_large(const std::string& path) {
  return cannot_read(path, std::string("it is larger than the ") + quillframe::STATE_SIZE_CAP_TEXT +
                               " a plug-in state may hold");
}

// Closes the descriptor on every return path of the reader.
struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

}  // namespace

quillframe::Result<std::vector<uint8_t>> read_state_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(cannot_read(path, std::strerror(errno)));
  const FdCloser closer{fd};
  struct stat info {};
  // Asks the open descriptor rather than the path, so the file checked is the file read.
  if (::fstat(fd, &info) != 0) return fail(cannot_read(path, std::strerror(errno)));
  // Opening a folder read-only succeeds, so it has to be caught here.
  if (S_ISDIR(info.st_mode)) return fail(cannot_read(path, "it is a folder"));
  if (!S_ISREG(info.st_mode)) {
    return fail(cannot_read(path, "a state is read only from a regular file, not a pipe or device"));
  }
  if (static_cast<uint64_t>(info.st_size) > STATE_SIZE_CAP) return fail(too_large(path));
  // The size is read again as the bytes come: the file may grow meanwhile.
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size) + 1);
  size_t got = 0;
  for (;;) {
    // The buffer starts one byte larger than the reported size: a steady 10-byte file fills 10 of
    // 11 bytes, and the next read returns 0 without growing it.
    if (got == bytes.size()) {
      // A full buffer of cap + 1 bytes proves the file is too large, while exactly the cap still
      // passes.
      if (bytes.size() > STATE_SIZE_CAP) return fail(too_large(path));
      bytes.resize(std::min<uint64_t>(bytes.size() * 2, STATE_SIZE_CAP + 1));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(cannot_read(path, std::strerror(errno)));
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

quillframe::Status write_state_file(const std::string& path, std::span<const uint8_t> bytes) {
  auto output = OutputFile::open(path);
  if (!output) return fail(output.error());
  if (!write_fully(output->fd(), bytes.data(), bytes.size())) {
    return fail("cannot write " + in_quotes(path) + ": " + std::strerror(errno));
  }
  return output->commit();
}

}  // namespace quenbury::render
