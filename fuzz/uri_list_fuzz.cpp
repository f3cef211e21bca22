// A dragged URI list from another program: any bytes give only absolute paths without a NUL,
// and a list of one line gives what its one URI gives.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/file_uris.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const std::string& path : quillframe::local_paths_of_uri_list(bytes)) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) {
      std::fprintf(stderr, "not an absolute path without a NUL: %s\n", path.c_str());
      std::abort();
    }
  }
  if (bytes.find_first_of("\r\n") == std::string_view::npos && !bytes.starts_with('#')) {
    const auto one = quillframe::local_path_of_uri(bytes);
    const auto list = quillframe::local_paths_of_uri_list(bytes);
    if (one.has_value() != (list.size() == 1) || (one && *one != list.front())) {
      std::fprintf(stderr, "one URI and a list of it differ\n");
      std::abort();
    }
  }
  return 0;
}
