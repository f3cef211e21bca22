#pragma once
// What an output path names, decided before anything is written: a file to replace whole, a
// device to write into, or a pipe or socket to stream into. A folder is refused.

#include <sys/types.h>

#include <optional>
#include <string>

#include "base/result.h"

namespace quenbury::render {

enum class OutputKind {
  Replace,  // absent or a regular file: written beside it, then renamed over it
  Device,   // a character or block device: written directly
  Stream,   // a FIFO or a socket: the finished file is streamed into it
};

struct OutputTarget {
  OutputKind kind = OutputKind::Replace;
  // Replace: the file itself, symbolic links followed (a dangling link names the file it will
  // create). Device and Stream: the path as given.
  std::string path;
  std::optional<mode_t> mode;  // Replace: the read, write and execute bits of the file replaced
};

// Failures are the tool's line for OUT ("cannot write \"OUT\": ...").
quillframe::Result<OutputTarget> resolve_output(const std::string& out);

}  // namespace quenbury::render
