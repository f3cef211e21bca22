#pragma once
// PresetPath: where a user preset is, its name and its folder (none: the top level); Folder: one
// entry of the store's tree.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quillframe {

struct PresetPath {
  std::string name;                   // also the file name without its extension
  std::optional<std::string> folder;  // absent: the top level

  static PresetPath make(std::optional<std::string> folder, std::string name) {
    return {std::move(name), std::move(folder)};
  }
  // The name alone, or folder + "/" + name.
  std::string display() const { return folder ? *folder + "/" + name : name; }

  friend bool operator==(const PresetPath&, const PresetPath&) = default;
};

struct Folder {
  std::optional<std::string> name;  // absent: the top level
  std::vector<std::string> presets;  // sorted with sort_names

  friend bool operator==(const Folder&, const Folder&) = default;
};

// Test and diagnostic output: "Drums: [a, b]".
inline std::ostream& operator<<(std::ostream& out, const Folder& folder) {
  out << folder.name.value_or("(top)") << ": [";
  for (std::size_t i = 0; i < folder.presets.size(); ++i) out << (i ? ", " : "") << folder.presets[i];
  return out << "]";
}

}  // namespace quillframe
