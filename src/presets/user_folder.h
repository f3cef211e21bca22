#pragma once
// Where a user's presets live on Linux: under the XDG data folder,
// "${XDG_DATA_HOME:-$HOME/.local/share}/{vendor}/{product}/Presets". A relative XDG_DATA_HOME
// is ignored, as the base-directory rules say. The folder of earlier versions,
// "$HOME/Library/Audio/Presets/{vendor}/{product}", is still used while the new one does not
// exist; nothing is ever moved without the user.

#include <filesystem>
#include <optional>
#include <string_view>

namespace quillframe {

struct UserFolderEnvironment {
  const char* home = nullptr;           // HOME
  const char* xdg_data_home = nullptr;  // XDG_DATA_HOME
  static UserFolderEnvironment from_process();
};

// The folder for the environment; nothing when neither variable gives an absolute folder.
std::optional<std::filesystem::path> user_preset_folder(const UserFolderEnvironment& environment,
                                                        std::string_view vendor, std::string_view product);

}  // namespace quillframe
