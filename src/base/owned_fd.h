#pragma once
// OwnedFd: a file descriptor closed when its owner goes, however the owner's work ends, unless
// it was released to someone else first.

#include <unistd.h>

#include <utility>

namespace quillframe {

class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace quillframe
