/*
 * Reads a whole file into memory under a size cap and words the failure when it can't.
 * read_outside does the work and returns either the text or an Unreadable, which keeps the kind of
 * failure apart from its wording; read_outside_file flattens that to a message. Callers can pick
 * the cap from the file's name with import_limit.
 */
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

// Takes the error code by value, so errno is read before any later call, such as closing the file,
// can change it.
Unreadable system_failure(int code) {
  return Unreadable{code == ENOENT ? Unreadable::Why::Missing : Unreadable::Why::System, std::strerror(code)};
}

Unreadable too_large(std::size_t limit) { return Unreadable{Unreadable::Why::TooLarge, {}, limit}; }

}  // namespace

// Shifting by 20 bits divides by 1048576 and rounds down, so a limit that isn't a whole number of
// MiB shows as the smaller one.
std::string larger_than(std::size_t limit) { return "larger than " + std::to_string(limit >> 20) + " MiB"; }

std::string Unreadable::message() const {
  switch (why) {
    case Why::NotAFile: return std::string(NOT_A_FILE);
    case Why::TooLarge: return larger_than(limit);
    case Why::NotUtf8: return std::string(NOT_UTF8);
    case Why::Missing:
    case Why::System: break;
  }
  return detail;
}

std::string Unreadable::after_name() const {
  switch (why) {
    case Why::Missing: return "has gone";
    case Why::NotAFile: return "isn't a file";
    case Why::TooLarge: return "is " + larger_than(limit);
    case Why::NotUtf8: return "isn't UTF-8 text";
    case Why::System: break;
  }
  return "can't be read: " + detail;
}

std::variant<std::string, Unreadable> read_outside(const std::string& path, std::size_t limit) {
  // Non-blocking: opening a pipe or a device must not wait for a writer.
  const OwnedFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return system_failure(errno);
  // Asks about the open descriptor, not the path, so the file checked is the one read even if the
  // path is replaced meanwhile.
  struct stat status{};
  if (::fstat(file.get(), &status) != 0) return system_failure(errno);
  if (!S_ISREG(status.st_mode)) return Unreadable{Unreadable::Why::NotAFile, {}};
  if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > limit) return too_large(limit);

  // The file may grow while it is read: never read more than one byte past the limit.
  std::string text;
  // The spare byte leaves room for the read that reports the end: 10 bytes fill 10 of 11, and the
  // next read returns 0 without the buffer growing.
  text.resize(static_cast<std::size_t>(status.st_size) + 1);
  std::size_t filled = 0;
  while (true) {
    // Room must be made before reading, since a read of zero bytes would return 0 and look like
    // the end of the file. A full buffer of limit + 1 bytes proves the file too large.
    if (filled == text.size()) {
      if (text.size() > limit) return too_large(limit);
      text.resize(std::min(text.size() * 2 + 1, limit + 1));
    }
    const ssize_t got = ::read(file.get(), text.data() + filled, text.size() - filled);
    if (got < 0) {
      // A signal interrupted the read before any data came; try again.
      if (errno == EINTR) continue;
      return system_failure(errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > limit) return too_large(limit);
  text.resize(filled);
  if (!is_valid_utf8(text)) return Unreadable{Unreadable::Why::NotUtf8, {}};
  return text;
}

Result<std::string> read_outside_file(const std::string& path, std::size_t limit) {
  auto read = read_outside(path, limit);
  if (auto* failure = std::get_if<Unreadable>(&read)) return fail(failure->message());
  return std::move(std::get<std::string>(read));
}

// Goes by the name alone, ignoring letter case; the content isn't looked at.
std::size_t import_limit(std::string_view file_name) {
  return ascii_lower(file_name).ends_with(".presetbank") ? LIBRARY_FILE_LIMIT : PRESET_FILE_LIMIT;
}

}  // namespace quillframe
