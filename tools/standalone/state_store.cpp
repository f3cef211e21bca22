/*
 * Keeps one run's knowledge of the saved state in step with the file on disk, and works out when a
 * changed state is due for writing. load() remembers the bytes it read, save() skips bytes equal
 * to that memory, and set_aside() clears it so that the next save writes again. SaveSchedule
 * touches no file and reads no clock: the caller passes in the time, and a change stays pending
 * until saved() clears it.
 */
#include "state_store.h"

#include "in_quotes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "output_file.h"
#include "state_file.h"

namespace quenbury::standalone {
namespace {

using render::in_quotes;

namespace fs = std::filesystem;
using quillframe::fail;
using quillframe::Status;

constexpr char STATE_FOLDER[] = "Quenbury";
constexpr char STATE_FILE[] = "standalone.state";
constexpr int NAME_ATTEMPTS = 100;


// Directory names that are not absolute are ignored, as the base directory rules ask.
bool usable_base(const char* value) { return value && value[0] == '/'; }

}  // namespace

// A relative value counts as unset: "state" with the home "/home/u" gives
// /home/u/.local/state/Quenbury/standalone.state.
std::optional<std::string> state_file_path(const char* xdg_state_home, const char* home) {
  fs::path base;
  if (usable_base(xdg_state_home)) {
    base = xdg_state_home;
  } else if (usable_base(home)) {
    base = fs::path(home) / ".local" / "state";
  } else {
    return std::nullopt;
  }
  return (base / STATE_FOLDER / STATE_FILE).string();
}

quillframe::Result<std::optional<std::vector<uint8_t>>> StateStore::load() {
  struct stat info {};
  // Only ENOENT means a first run. lstat does not follow links, so a dangling link counts as
  // present and goes on to the read.
  if (::lstat(path_.c_str(), &info) != 0 && errno == ENOENT) return std::optional<std::vector<uint8_t>>{};
  auto bytes = render::read_state_file(path_);
  if (!bytes) return fail(set_aside(bytes.error()));
  // Copied before the move below empties bytes.
  written_ = *bytes;
  return std::optional<std::vector<uint8_t>>(std::move(*bytes));
}

std::string StateStore::set_aside(const std::string& why) {
  written_.reset();
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    const std::string aside = path_ + ".unusable" + (attempt ? "-" + std::to_string(attempt) : "");
    struct stat info {};
    // rename would silently replace an existing file, so taken names are skipped: ".unusable",
    // then ".unusable-1", up to ".unusable-99".
    if (::lstat(aside.c_str(), &info) == 0 || errno != ENOENT) continue;
    if (::rename(path_.c_str(), aside.c_str()) == 0) {
      return why + "; it was moved to " + in_quotes(aside) + " and a new state starts";
    }
    return why + "; it could not be moved aside (" + std::strerror(errno) + "), so this run saves no state";
  }
  return why + "; it could not be moved aside, so this run saves no state";
}

Status StateStore::save(std::span<const uint8_t> bytes) {
  // An unset written_ differs from an empty one, so a first save of zero bytes still writes a
  // file.
  if (written_ && std::equal(bytes.begin(), bytes.end(), written_->begin(), written_->end())) return {};
  const fs::path destination(path_);
  struct stat info {};
  // Whatever stands at the path and is not a regular file (a FIFO, a folder) is never written
  // through nor replaced.
  if (::lstat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return fail("cannot save the state: " + in_quotes(path_) + " is not a regular file");
  }
  std::error_code error;
  fs::create_directories(destination.parent_path(), error);
  if (error) return fail("cannot make the folder " + in_quotes(destination.parent_path().string()) + ": " + error.message());
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < NAME_ATTEMPTS && fd < 0; ++attempt) {
    temporary = (destination.parent_path() / ("." + destination.filename().string() + ".new-" +
                                              std::to_string(::getpid()) + "-" + std::to_string(attempt)))
                    .string();
    // O_EXCL refuses a name that exists, such as a leftover temporary file; only that failure is
    // worth another number.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fail("cannot save the state beside " + in_quotes(path_) + ": " + std::strerror(errno));
  // Flushed before the rename, so the final name does not come to stand for data still unwritten.
  const bool written = render::write_fully(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  // Kept now because close and unlink may change errno.
  const int write_error = errno;
  ::close(fd);
  if (!written || ::rename(temporary.c_str(), path_.c_str()) != 0) {
    const int error_number = written ? errno : write_error;
    ::unlink(temporary.c_str());
    return fail("cannot save the state in " + in_quotes(path_) + ": " + std::strerror(error_number));
  }
  written_.emplace(bytes.begin(), bytes.end());
  return {};
}

void SaveSchedule::changed(double now_ms) {
  if (!first_) first_ = now_ms;
  last_ = now_ms;
}

bool SaveSchedule::due(double now_ms) const {
  return first_ && (now_ms - last_ >= QUIET_MS || now_ms - *first_ >= LATEST_MS);
}

std::optional<double> SaveSchedule::wait(double now_ms) const {
  if (!first_) return std::nullopt;
  // A lone change at 0 is due at 1000. With changes every 800 ms the quiet time never passes, so
  // at 4800 the wait is min(5800, 5000) - 4800 = 200.
  const double until = std::min(last_ + QUIET_MS, *first_ + LATEST_MS);
  return std::max(0.0, until - now_ms);
}

}  // namespace quenbury::standalone
