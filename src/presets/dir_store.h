#pragma once
// DirStore: user presets as files in a folder of the file system, one "{name}.preset" per preset,
// with at most one level of real subfolders. Links and ".." never reach outside the folder, and
// nothing is written except through a temporary file of the writer's own and a rename, and only
// what can be read back.

#include <filesystem>
#include <optional>
#include <string_view>

#include "presets/preset_store.h"

namespace quillframe {

// Whether a canonical path is the folder or inside it, compared by path components, so that
// "/p/Quenbury Backup" is not inside "/p/Quenbury".
bool lies_within(const std::filesystem::path& inner, const std::filesystem::path& folder);

class DirStore final : public PresetStore {
 public:
  // The folder is created only when something is written.
  explicit DirStore(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }

  std::vector<Folder> tree() const override;
  std::optional<std::string> read(const PresetPath& path) const override;
  Result<std::string> read_text(const PresetPath& path) const override;
  // Anything under the preset's file name counts, even a file that can't be read or a link.
  bool exists(const PresetPath& path) const override;
  Status write(const PresetPath& path, std::string_view text) override;
  Status remove(const PresetPath& path) override;
  Status add_folder(std::string_view name) override;
  Status rename_folder(std::string_view old_name, std::string_view new_name) override;
  // Deletes the folder's presets and leftover temporary files, then the folder. A folder that
  // holds anything else is refused before anything is deleted.
  Status remove_folder(std::string_view name) override;
  Status rename(const PresetPath& path, std::string_view new_name) override;
  Status move_to(const PresetPath& path, const std::optional<std::string>& folder) override;

 private:
  // The root created with its parents, as its canonical path.
  Result<std::filesystem::path> made_root() const;
  // The canonical path, when it lies inside the root (compared by path components).
  Result<std::filesystem::path> ensure_within(const std::filesystem::path& path) const;
  // The folder as a real directory inside the root.
  Result<std::filesystem::path> existing_folder(std::string_view name) const;
  // The directory a checked path's preset lives in: the root or an existing folder.
  Result<std::filesystem::path> directory_of(const PresetPath& path) const;
  std::filesystem::path file(const PresetPath& path) const;
  Status relocate(const PresetPath& from, const PresetPath& to);

  std::filesystem::path root_;
};

}  // namespace quillframe
