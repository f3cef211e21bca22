#include "presets/file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace quillframe {
namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

Status write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return fail(last_error().message());
    }
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  if (::fsync(fd) != 0) return fail(last_error().message());
  return {};
}

}  // namespace

std::string path_error(const std::filesystem::path& path, const std::error_code& error) {
  return path.string() + ": " + error.message();
}

Status replace_file(const std::filesystem::path& temporary, const std::filesystem::path& target,
                    std::string_view text) {
  // O_NOFOLLOW: a link planted under the temporary name is never written through.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return fail(path_error(temporary, last_error()));
  const Status written = write_all(fd, text);
  const bool closed = ::close(fd) == 0;
  const std::error_code close_error = closed ? std::error_code() : last_error();
  if (!written || !closed) {
    ::unlink(temporary.c_str());
    return fail(temporary.string() + ": " + (written ? close_error.message() : written.error()));
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    const std::error_code error = last_error();
    ::unlink(temporary.c_str());
    return fail(path_error(target, error));
  }
  return {};
}

}  // namespace quillframe
