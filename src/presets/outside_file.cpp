#include "presets/outside_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/owned_fd.h"
#include "base/utf8.h"
#include "presets/names.h"

namespace quillframe {
namespace {

std::string system_error(int code) { return std::strerror(code); }

std::string too_large(std::size_t limit) { return "larger than " + std::to_string(limit >> 20) + " MiB"; }

}  // namespace

Result<std::string> read_outside_file(const std::string& path, std::size_t limit) {
  // Non-blocking: opening a pipe or a device must not wait for a writer.
  const OwnedFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return fail(system_error(errno));
  struct stat status{};
  if (::fstat(file.get(), &status) != 0) return fail(system_error(errno));
  if (!S_ISREG(status.st_mode)) return fail(std::string(NOT_A_FILE));
  if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > limit) return fail(too_large(limit));

  // The file may grow while it is read: never read more than one byte past the limit.
  std::string text;
  text.resize(static_cast<std::size_t>(status.st_size) + 1);
  std::size_t filled = 0;
  while (true) {
    if (filled == text.size()) {
      if (text.size() > limit) return fail(too_large(limit));
      text.resize(std::min(text.size() * 2 + 1, limit + 1));
    }
    const ssize_t got = ::read(file.get(), text.data() + filled, text.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(system_error(errno));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > limit) return fail(too_large(limit));
  text.resize(filled);
  if (!is_valid_utf8(text)) return fail(std::string(NOT_UTF8));
  return text;
}

std::size_t import_limit(std::string_view file_name) {
  return ascii_lower(file_name).ends_with(".presetbank") ? LIBRARY_FILE_LIMIT : PRESET_FILE_LIMIT;
}

}  // namespace quillframe
