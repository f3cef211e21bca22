#include "presets/file_write.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/owned_fd.h"
#include "base/utf8.h"

namespace quillframe {
namespace {

// A planted entry under a fresh random name is all but impossible; a few new names are tried.
constexpr int TEMPORARY_ATTEMPTS = 4;

std::string system_error(int code) { return std::strerror(code); }

std::uint64_t random_bits() {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) return bits;
  // No entropy yet (early boot): the clock and a counter, spread by SplitMix64, are unique enough
  // beside the process id.
  static std::uint64_t counter = 0;
  std::uint64_t z = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) +
                    (++counter) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Status write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return fail(system_error(errno));
    }
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  if (::fsync(fd) != 0) return fail(system_error(errno));
  return {};
}

// write_new_file, telling whether the name was already taken.
Status write_new(const std::filesystem::path& path, std::string_view text, bool& name_taken) {
  // O_EXCL: only a file this call creates is written, never a link, a hard link to a file
  // elsewhere, a pipe or a folder planted under the name; O_NONBLOCK: nothing can make the open
  // wait.
  OwnedFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  name_taken = fd.get() < 0 && errno == EEXIST;
  if (fd.get() < 0) return fail(system_error(errno));
  Status written = write_all(fd.get(), text);
  const int closed = ::close(fd.release());
  if (written && closed != 0) written = fail(system_error(errno));
  if (!written) ::unlink(path.c_str());
  return written;
}

}  // namespace

std::string temporary_name(std::string_view final_name, std::string_view unique) {
  constexpr std::string_view SUFFIX = ".tmp";
  const std::size_t point = final_name.rfind('.');
  const std::string_view extension = point == std::string_view::npos ? std::string_view() : final_name.substr(point);
  std::string_view stem = final_name.substr(0, final_name.size() - extension.size());
  const std::size_t fixed = 1 + unique.size() + 1 + extension.size() + SUFFIX.size();
  if (fixed + stem.size() > FILE_NAME_LIMIT) stem = utf8_cut(stem, FILE_NAME_LIMIT > fixed ? FILE_NAME_LIMIT - fixed : 0);
  return "." + std::string(unique) + "." + std::string(stem) + std::string(extension) + std::string(SUFFIX);
}

std::string writer_unique_part() {
  std::array<char, 17> hex{};
  std::snprintf(hex.data(), hex.size(), "%016llx", static_cast<unsigned long long>(random_bits()));
  return std::to_string(::getpid()) + "-" + hex.data();
}

Status write_new_file(const std::filesystem::path& path, std::string_view text) {
  bool name_taken = false;
  return write_new(path, text, name_taken);
}

Status replace_file(const std::filesystem::path& target, std::string_view text) {
  const std::string final_name = target.filename().string();
  for (int attempt = 0;; ++attempt) {
    const std::filesystem::path temporary = target.parent_path() / temporary_name(final_name, writer_unique_part());
    bool name_taken = false;
    const Status written = write_new(temporary, text, name_taken);
    if (!written) {
      if (name_taken && attempt + 1 < TEMPORARY_ATTEMPTS) continue;
      return written;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
      const int error = errno;
      ::unlink(temporary.c_str());
      return fail(system_error(error));
    }
    return {};
  }
}

std::string path_error(const std::filesystem::path& path, const std::error_code& error) {
  return path.string() + ": " + error.message();
}

}  // namespace quillframe
