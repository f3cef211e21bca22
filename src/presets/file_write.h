#pragma once
// Replacing a file without ever leaving it half-written or writing through someone else's entry:
// the text goes into a temporary file created new beside it (every write, the flush to disk and
// the close checked), which is then renamed over it. Each writer has temporary names of its own,
// so two writers of one file never share one and the last rename wins whole.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quillframe {

// The longest file name the folders we write into take.
inline constexpr std::size_t FILE_NAME_LIMIT = 255;

// A hidden temporary name for writing `final_name`: "." + unique + "." + final_name + ".tmp",
// the part of the final name before its last point cut (at a character boundary) so that the
// whole is never longer than FILE_NAME_LIMIT bytes.
std::string temporary_name(std::string_view final_name, std::string_view unique);

// A part of a temporary name no other writer has: this process's id and 64 random bits.
std::string writer_unique_part();

// Creates the file new (never an entry that is already there, whatever it is: a file, a link, a
// pipe, a folder) and writes `text` into it, flushed to disk. The failure is the system's
// description; a file this call created is removed again.
Status write_new_file(const std::filesystem::path& path, std::string_view text);

// Writes `text` to a fresh temporary file beside `target` and renames it over `target`. The
// failure is the system's description alone; no temporary file stays behind and an existing
// target is left as it was.
Status replace_file(const std::filesystem::path& target, std::string_view text);

// "{path}: {the system's description}".
std::string path_error(const std::filesystem::path& path, const std::error_code& error);

}  // namespace quillframe
