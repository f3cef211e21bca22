#pragma once
// Replacing a file without ever leaving it half-written: the text goes into a temporary file
// beside it (every write, the flush to disk and the close checked), which is then renamed over it.

#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace quillframe {

// Writes `text` to `temporary`, then renames it to `target`. A failure names the file and gives
// the system's description ("{path}: {error}"); the temporary file is removed and an existing
// target is left as it was.
Status replace_file(const std::filesystem::path& temporary, const std::filesystem::path& target,
                    std::string_view text);

// "{path}: {the system's description}".
std::string path_error(const std::filesystem::path& path, const std::error_code& error);

}  // namespace quillframe
