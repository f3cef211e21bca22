#pragma once
// Reading a file that comes from outside (the preset folder, an import, a drop): opened without
// blocking, a regular file only, capped in size, and UTF-8 text.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quillframe {

inline constexpr std::size_t PRESET_FILE_LIMIT = std::size_t{1} << 20;    // 1 MiB
inline constexpr std::size_t LIBRARY_FILE_LIMIT = std::size_t{64} << 20;  // 64 MiB

inline constexpr std::string_view NOT_A_FILE = "not a regular file";
inline constexpr std::string_view NOT_UTF8 = "not UTF-8 text";

// The file's whole text. The path is used as the bytes it is. Errors: the system's description,
// NOT_A_FILE for a folder, a pipe or a device, "larger than {} MiB" past the limit, NOT_UTF8.
Result<std::string> read_outside_file(const std::string& path, std::size_t limit);

// The limit for a file of that name: a library's for ".presetbank", a preset's otherwise.
std::size_t import_limit(std::string_view file_name);

}  // namespace quillframe
