/*
 * Default versions of two store operations, built from the store's own virtual calls, so a derived
 * store gets them by supplying read, tree and add_folder.
 */
#include "presets/preset_store.h"

#include <algorithm>

#include "presets/names.h"

namespace quillframe {

Result<std::string> PresetStore::read_text(const PresetPath& path) const {
  std::optional<std::string> text = read(path);
  if (!text) return fail(std::string(PRESET_GONE));
  return std::move(*text);
}

Result<std::string> PresetStore::create_folder() {
  std::vector<std::string> taken;
  for (const Folder& folder : tree()) {
    if (folder.name) taken.push_back(ascii_lower(*folder.name));
  }
  const auto is_free = [&](const std::string& name) {
    return std::find(taken.begin(), taken.end(), ascii_lower(name)) == taken.end();
  };
  std::string name(NEW_FOLDER_NAME);
  // With k folders taken, the k + 1 names tried can't all be in use, so the loop ends on a free
  // one: "new folder" and "New Folder 2" taken gives "New Folder 3".
  for (std::size_t n = 2; !is_free(name) && n <= taken.size() + 1; ++n) {
    name = std::string(NEW_FOLDER_NAME) + " " + std::to_string(n);
  }
  if (const Status added = add_folder(name); !added) return fail(added.error());
  return name;
}

}  // namespace quillframe
