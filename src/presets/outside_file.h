#pragma once
// Reading a file that comes from outside (the preset folder, an import, a drop): opened without
// blocking, a regular file only, capped in size, and UTF-8 text.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "base/result.h"

namespace quillframe {

inline constexpr std::size_t PRESET_FILE_LIMIT = std::size_t{1} << 20;    // 1 MiB
inline constexpr std::size_t LIBRARY_FILE_LIMIT = std::size_t{64} << 20;  // 64 MiB

inline constexpr std::string_view NOT_A_FILE = "not a regular file";
inline constexpr std::string_view NOT_UTF8 = "not UTF-8 text";

// Why a file could not be read.
struct Unreadable {
  enum class Why { Missing, NotAFile, TooLarge, NotUtf8, System };
  Why why;
  std::string detail;   // the system's description
  std::size_t limit = 0;  // for TooLarge

  // "No such file or directory", NOT_A_FILE, "larger than 1 MiB", NOT_UTF8 or the description.
  std::string message() const;
  // The same worded to follow a quoted name: "has gone", "isn't a file", "is larger than 1 MiB",
  // "isn't UTF-8 text", "can't be read: {description}".
  std::string after_name() const;
};

// The file's whole text, or why not. The path is used as the bytes it is.
std::variant<std::string, Unreadable> read_outside(const std::string& path, std::size_t limit);

// The file's whole text; the failure is Unreadable::message.
Result<std::string> read_outside_file(const std::string& path, std::size_t limit);

// "larger than {} MiB".
std::string larger_than(std::size_t limit);

// The limit for a file of that name: a library's for ".presetbank", a preset's otherwise.
std::size_t import_limit(std::string_view file_name);

}  // namespace quillframe
