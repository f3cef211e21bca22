#pragma once
// PresetStore: all the editor knows about where user presets are kept: the tree of folders and
// presets, reading and writing one preset, and removing, renaming and moving presets and folders.
// Every failure is a short text for the user.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "presets/preset_path.h"

namespace quillframe {

// The name create_folder tries first.
inline constexpr std::string_view NEW_FOLDER_NAME = "New Folder";
// Why a listed preset can't be read when nothing of that name is there any more.
inline constexpr std::string_view PRESET_GONE = "has gone";

class PresetStore {
 public:
  virtual ~PresetStore() = default;

  // The top level first, then each folder, each with its presets sorted.
  virtual std::vector<Folder> tree() const = 0;
  // The preset's text; nothing when the path is invalid or the file can't be read as UTF-8 text.
  virtual std::optional<std::string> read(const PresetPath& path) const = 0;
  // The preset's text, or why not, worded to follow the preset's quoted name: PRESET_GONE, or
  // what is wrong with what is there ("isn't UTF-8 text"). The default says PRESET_GONE for
  // anything read gives nothing for.
  virtual Result<std::string> read_text(const PresetPath& path) const;
  // Creates or replaces the preset.
  virtual Status write(const PresetPath& path, std::string_view text) = 0;
  virtual Status remove(const PresetPath& path) = 0;
  virtual Status add_folder(std::string_view name) = 0;
  virtual Status rename_folder(std::string_view old_name, std::string_view new_name) = 0;
  // Deletes the folder with its presets.
  virtual Status remove_folder(std::string_view name) = 0;
  // Why the store can't be used; nothing when it can.
  virtual std::optional<std::string> problem() const { return std::nullopt; }
  // Whether the store holds something under that path, whether or not it can be read. The
  // default is whether read gives text.
  virtual bool exists(const PresetPath& path) const { return read(path).has_value(); }
  // Same folder, new name.
  virtual Status rename(const PresetPath& path, std::string_view new_name) = 0;
  // Same name, another folder (none: the top level); the folder must exist.
  virtual Status move_to(const PresetPath& path, const std::optional<std::string>& folder) = 0;
  // Adds a folder under an unused name ("New Folder", else "New Folder 2", 3, …) and gives it.
  virtual Result<std::string> create_folder();
};

}  // namespace quillframe
