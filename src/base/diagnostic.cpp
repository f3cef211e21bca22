/*
 * Builds each line whole in memory, hands it to stderr and flushes; stop() does the same and then
 * ends the process with abort().
 */
#include "base/diagnostic.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quillframe {

void write_diagnostic(std::string_view prefix, std::string_view detail) {
  std::string line;
  // The 3 extra bytes hold the colon, the space and the newline.
  line.reserve(prefix.size() + detail.size() + 3);
  line.append(prefix).append(": ").append(detail).push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void stop(std::string_view message) {
  std::string line(message);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace quillframe
