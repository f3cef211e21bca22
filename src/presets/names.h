#pragma once
// The name rules every preset store shares: preset and folder names, paths, the files an
// import takes, and the order names are listed in.

#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "base/result.h"
#include "presets/preset_path.h"

namespace quillframe {

// The name the browser shows for the store's top level; no folder may take it.
inline constexpr std::string_view ROOT_FOLDER_NAME = "Uncategorised";

// The trimmed name, or why it can't be one: empty, or holding "/", "\", ":" or a control
// character (code points below 32 and 127 to 159), or starting with a dot.
Result<std::string> valid_name(std::string_view text);
// The same rules in folder wording; the root's name is refused too.
Result<std::string> valid_folder_name(std::string_view text);
// Both parts checked and trimmed; the first error.
Result<PresetPath> valid_path(const PresetPath& path);
// "x.preset" or "x.presetbank" in any letter case, with something before the point.
bool is_import_file(std::string_view file_name);
// Stable: by the lower-cased text byte by byte, ties by the text itself.
void sort_names(std::vector<std::string>& names);
// A name in curly quotes, as messages show it: “Pad”.
std::string quoted_name(std::string_view name);

}  // namespace quillframe
