/*
 * Writes an output so that its destination changes only when commit() is called, where the target
 * allows it. open() picks one of three ways: a hidden file beside the destination that is later
 * renamed over it, a device written directly, or a stream with a temporary spool that is copied at
 * the end. Until then fd_ is the descriptor for the data, hidden_ names the unfinished file and
 * removal_ covers that name. discard() undoes whatever is still held, and the destructor calls it,
 * so an object dropped without commit() leaves no hidden file.
 */
#include "output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

#include "base/decimal.h"
#include "in_quotes.h"

namespace quenbury::render {
namespace {

namespace fs = std::filesystem;
using quillframe::fail;
using quillframe::Result;
using quillframe::Status;

constexpr int NAME_ATTEMPTS = 100;  // hidden names tried before giving up
constexpr size_t COPY_CHUNK = 65536;

int connect_socket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must fit together with its terminating zero. Setting errno lets the caller report
  // this like any failed system call.
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // close() may change errno, and the caller needs the reason connect() failed.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// "name.wav" in "dir" gives "dir/.name.wav.partial-PID" (then "-1", "-2", ... if taken).
std::string hidden_name(const fs::path& destination, int attempt) {
  // The process id keeps two runs for one destination apart and lets partial_owner() tell later
  // whose file it was.
  std::string name = "." + destination.filename().string() + ".partial-" + std::to_string(::getpid());
  if (attempt > 0) name += "-" + std::to_string(attempt);
  return (destination.parent_path() / name).string();
}

// The process id in a name hidden_name gave for `destination`, if it is one.
std::optional<pid_t> partial_owner(const std::string& name, const std::string& destination_name) {
  // For destination "out.wav", ".out.wav.partial-4242-3" leaves "4242-3" after the prefix, which
  // gives owner 4242 and a valid attempt suffix "-3". Anything else after the id means the name is
  // not one of ours.
  const std::string prefix = "." + destination_name + ".partial-";
  if (!name.starts_with(prefix)) return std::nullopt;
  std::string_view rest = std::string_view(name).substr(prefix.size());
  const std::string_view digits = rest.substr(0, rest.find('-'));
  const auto pid = quillframe::parse_unsigned<std::uint32_t>(digits);
  // For kill(), 0 means the caller's own process group and negative numbers have group meanings
  // too, so neither 0 nor an id too large for pid_t may get through.
  if (!pid || *pid == 0 || *pid > static_cast<std::uint32_t>(std::numeric_limits<pid_t>::max())) return std::nullopt;
  rest.remove_prefix(digits.size());
  if (!rest.empty() && !(rest.starts_with('-') && quillframe::parse_unsigned<std::uint32_t>(rest.substr(1)))) {
    return std::nullopt;
  }
  return static_cast<pid_t>(*pid);
}

// Unfinished files of earlier runs for this destination whose process is gone (killed by a
// signal nobody can catch, or a power cut): removed, so they do not pile up beside the output.
void remove_dead_leftovers(const fs::path& destination) {
  std::error_code error;
  const fs::path folder = destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
  const std::string destination_name = destination.filename().string();
  // Best effort: an error opening or reading the folder just ends the loop, and the output is
  // still attempted.
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    const std::optional<pid_t> owner = partial_owner(name, destination_name);
    // A file with our own id may belong to another output of this very process.
    if (!owner || *owner == ::getpid()) continue;
    // Signal 0 delivers nothing and only checks that the process exists. Only ESRCH proves it
    // gone; EPERM, for one, means it runs under another user.
    if (::kill(*owner, 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
    std::error_code kind_error;
    // symlink_status() does not follow links, so only a regular file is removed, not a link or
    // folder with a matching name.
    if (entry->symlink_status(kind_error).type() == fs::file_type::regular) ::unlink(entry->path().c_str());
  }
}

}  // namespace

// write() may take fewer bytes than offered, so this goes on from where it stopped and retries
// after a signal. On false, errno holds the reason.
bool write_fully(int fd, const void* bytes, size_t size) {
  const auto* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t written = ::write(fd, at, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of 0 bytes sets no errno, so one is supplied for the caller's message.
      if (written == 0) errno = EIO;
      return false;
    }
    at += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

OutputFile::OutputFile(std::string name, OutputTarget target)
    : name_(std::move(name)), target_(std::move(target)) {}

// The source is left with -1 descriptors and an empty hidden_, so its destructor neither closes
// nor deletes what now belongs here. A moved-from string has no guaranteed content, hence the
// exchange for hidden_.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : name_(std::move(other.name_)),
      target_(std::move(other.target_)),
      fd_(std::exchange(other.fd_, -1)),
      stream_fd_(std::exchange(other.stream_fd_, -1)),
      hidden_(std::exchange(other.hidden_, {})),
      removal_(std::move(other.removal_)) {}

OutputFile::~OutputFile() { discard(); }

Result<OutputFile> OutputFile::open(const std::string& out) {
  auto target = resolve_output(out);
  if (!target) return fail(target.error());
  OutputFile file(out, std::move(*target));
  // Reads errno when called, so it must directly follow the call that failed.
  const auto failed = [&out] { return fail("cannot write " + in_quotes(out) + ": " + std::strerror(errno)); };
  switch (file.target_.kind) {
    case OutputKind::Replace:
      remove_dead_leftovers(file.target_.path);
      if (auto created = file.create_beside(file.target_.path); !created) return fail(created.error());
      // rename() keeps the file's own mode, so it is set on the hidden file now. Unlike the mode
      // given to open(), it is not reduced by the umask.
      if (file.target_.mode) ::fchmod(file.fd_, *file.target_.mode);
      break;
    case OutputKind::Device:
      file.fd_ = ::open(out.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (file.fd_ < 0) return failed();
      break;
    case OutputKind::Stream: {
      struct stat info {};
      const bool socket = ::stat(out.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
      // A socket in the file system cannot be opened with open(); it has to be connected to.
      file.stream_fd_ = socket ? connect_socket(out) : ::open(out.c_str(), O_WRONLY | O_CLOEXEC);
      if (file.stream_fd_ < 0) return failed();
      std::error_code error;
      // A stream cannot seek, so the data is gathered in a temporary file first and sent in one go
      // by commit().
      const fs::path spool = fs::temp_directory_path(error) / ("quenbury-render.spool");
      if (error) return fail("cannot write " + in_quotes(out) + ": " + error.message());
      if (auto created = file.create_beside(spool.string()); !created) return fail(created.error());
      break;
    }
  }
  return file;
}

Status OutputFile::create_beside(const std::string& destination) {
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    const std::string hidden = hidden_name(destination, attempt);
    const SignalsHeld held;  // created and registered as one step
    // O_EXCL refuses a name that exists, even as a link, so nobody else's file is overwritten.
    // Reading is allowed as well because stream_spool() reads the spool back.
    const int fd = ::open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return fail("cannot write " + in_quotes(name_) + ": " + std::strerror(errno));
    fd_ = fd;
    // Set before arm(), so that discard() can delete the file if arming fails.
    hidden_ = hidden;
    if (auto armed = removal_.arm(hidden); !armed) {
      discard();
      return fail("cannot write " + in_quotes(name_) + ": " + armed.error());
    }
    return {};
  }
  return fail("cannot write " + in_quotes(name_) + ": no free name for its unfinished file");
}

Status OutputFile::commit() {
  // Takes the error as an argument because the calls in discard() may overwrite errno before the
  // message is built.
  const auto failed = [this](int error) {
    discard();
    return fail("cannot write " + in_quotes(name_) + ": " + std::strerror(error));
  };
  switch (target_.kind) {
    case OutputKind::Replace: {
      // The data reaches the disk before the name does, so a crash leaves the old file or the new.
      if (::fsync(fd_) != 0 && errno != EINVAL) return failed(errno);
      // fd_ becomes -1 even if close() fails, so discard() does not close the same number a second
      // time.
      const int closed = ::close(std::exchange(fd_, -1));
      if (closed != 0) return failed(errno);
      // The hidden file is in the destination's folder, so the rename replaces the old file in a
      // single step. Only then is the removal released; before that, a failure still has a file to
      // clear away.
      if (::rename(hidden_.c_str(), target_.path.c_str()) != 0) return failed(errno);
      removal_.release();
      hidden_.clear();
      return {};
    }
    case OutputKind::Device:
      if (::close(std::exchange(fd_, -1)) != 0) return failed(errno);
      return {};
    case OutputKind::Stream:
      if (auto streamed = stream_spool(); !streamed) {
        discard();
        return streamed;
      }
      discard();  // the spool has done its work
      return {};
  }
  return {};
}

// Rewinds the spool, whose position is wherever the last write left it, and copies it in chunks.
// If this fails halfway, the receiver keeps what was already sent.
Status OutputFile::stream_spool() {
  if (::lseek(fd_, 0, SEEK_SET) != 0) {
    return fail("cannot write " + in_quotes(name_) + ": " + std::strerror(errno));
  }
  char chunk[COPY_CHUNK];
  for (;;) {
    const ssize_t got = ::read(fd_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail("cannot write " + in_quotes(name_) + ": " + std::strerror(errno));
    if (got == 0) break;
    if (!write_fully(stream_fd_, chunk, static_cast<size_t>(got))) {
      return fail("cannot write " + in_quotes(name_) + ": " + std::strerror(errno));
    }
  }
  // The stream is closed here and not in discard() because an error from close() must still make
  // commit() fail.
  if (::close(std::exchange(stream_fd_, -1)) != 0) {
    return fail("cannot write " + in_quotes(name_) + ": " + std::strerror(errno));
  }
  return {};
}

// Can be called repeatedly: each descriptor and the name are reset as they are used. The file is
// deleted before removal_ is released, so the name is covered until it is gone.
void OutputFile::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (stream_fd_ >= 0) ::close(std::exchange(stream_fd_, -1));
  if (!hidden_.empty()) ::unlink(std::exchange(hidden_, {}).c_str());
  removal_.release();
}

}  // namespace quenbury::render
