#pragma once
// One output opened for writing. A file is written beside its destination and renamed over it
// only when complete, so a failed or stopped render never leaves a partial OUT (and OUT may be
// IN). A device is written directly. A pipe or socket cannot seek back to complete a header,
// so the file is spooled in the temporary folder and streamed into it once complete.

#include <string>

#include "base/result.h"
#include "output_target.h"
#include "signal_cleanup.h"

namespace quenbury::render {

class OutputFile {
 public:
  // Opens OUT; a FIFO waits here for its reader. Failures are the tool's line for OUT.
  static quillframe::Result<OutputFile> open(const std::string& out);
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  ~OutputFile();  // removes the unfinished file unless commit() succeeded

  const std::string& name() const { return name_; }  // OUT as the user gave it
  OutputKind kind() const { return target_.kind; }
  // Where the file's bytes are written; seekable unless the output is a device that is not.
  int fd() const { return fd_; }
  // The file is complete: moves it into place, or streams it into the pipe or socket.
  quillframe::Status commit();

 private:
  OutputFile(std::string name, OutputTarget target);
  quillframe::Status create_beside(const std::string& destination);
  quillframe::Status stream_spool();
  void discard();

  std::string name_;
  OutputTarget target_;
  int fd_ = -1;           // the hidden file, or the device
  int stream_fd_ = -1;    // the pipe or socket
  std::string hidden_;    // the hidden file's path while it exists
  RemovedOnSignal removal_;
};

// Writes all the bytes to fd, continuing after short writes; errno describes a failure.
bool write_fully(int fd, const void* bytes, size_t size);

}  // namespace quenbury::render
