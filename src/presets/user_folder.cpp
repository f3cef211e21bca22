/*
 * Chooses the preset folder from two environment values and from which folders exist; it only
 * looks at the disk and creates nothing.
 */
#include "presets/user_folder.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace quillframe {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view DATA_UNDER_HOME = ".local/share";
constexpr std::string_view PRESETS = "Presets";
constexpr std::string_view EARLIER_UNDER_HOME = "Library/Audio/Presets";

// The variable's value as an absolute folder; nothing when it is unset, empty or relative.
std::optional<fs::path> absolute(const char* value) {
  if (value == nullptr || value[0] == '\0') return std::nullopt;
  fs::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

bool is_folder(const fs::path& path) {
  // The error_code overload reports failure without throwing, so a path that can't be examined
  // counts as no folder.
  std::error_code error;
  return fs::is_directory(path, error);
}

}  // namespace

UserFolderEnvironment UserFolderEnvironment::from_process() {
  // These pointers belong to the process environment, so use them before anything changes it.
  return UserFolderEnvironment{std::getenv("HOME"), std::getenv("XDG_DATA_HOME")};
}

std::optional<fs::path> user_preset_folder(const UserFolderEnvironment& environment, std::string_view vendor,
                                           std::string_view product) {
  const std::optional<fs::path> home = absolute(environment.home);
  std::optional<fs::path> data = absolute(environment.xdg_data_home);
  if (!data && home) data = *home / fs::path(DATA_UNDER_HOME);
  const fs::path named = fs::path(std::string(vendor)) / fs::path(std::string(product));
  std::optional<fs::path> folder;
  if (data) folder = *data / named / fs::path(PRESETS);
  // The earlier folder wins only while the new one isn't there. For home /h, vendor V and product
  // P, with no data variable, that is /h/Library/Audio/Presets/V/P if it exists, else
  // /h/.local/share/V/P/Presets, even if that has yet to be created.
  if (home && (!folder || !is_folder(*folder))) {
    const fs::path earlier = *home / fs::path(EARLIER_UNDER_HOME) / named;
    if (is_folder(earlier)) return earlier;
  }
  return folder;
}

}  // namespace quillframe
