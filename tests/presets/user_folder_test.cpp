// Where the user's presets are found: the XDG data folder, the folder of earlier versions while
// the new one does not exist, and the variables that give no folder.

#include "presets/user_folder.h"

#include <gtest/gtest.h>

#include <string>

#include "presets/temp_folder.h"

namespace quillframe {
namespace {

namespace fs = std::filesystem;

// Looks up the preset folder for different values of HOME and XDG_DATA_HOME, handed over in a
// UserFolderEnvironment instead of being set in the process. Each case clears both trees, makes
// the folders it lists, compares the answer, and then checks that the lookup left those folders in
// place.
TEST(UserFolder, TheDataFolderFirstTheEarlierFolderWhileTheNewOneIsMissing) {
  testing::TempFolder temp;
  // Kept as strings in the test's scope because the cases hold only pointers into them.
  const std::string home = (temp.path() / "home").string();
  const std::string data = (temp.path() / "data").string();
  const fs::path under_data = fs::path(data) / "Ostrel Labs/Quenbury/Presets";
  const fs::path under_home_data = fs::path(home) / ".local/share/Ostrel Labs/Quenbury/Presets";
  const fs::path earlier = fs::path(home) / "Library/Audio/Presets/Ostrel Labs/Quenbury";
  struct Case {
    const char* name;
    const char* home;
    const char* xdg_data_home;
    std::vector<fs::path> folders;  // made before the lookup
    std::optional<fs::path> expected;
  };
  // The new folder is the answer even when it doesn't exist yet; the earlier one wins only if it
  // exists and the new one doesn't. A variable that is missing, empty or relative counts as not
  // set, so a relative XDG_DATA_HOME falls back to HOME, and two relative values give nothing.
  const Case cases[] = {
      {"XDG_DATA_HOME", home.c_str(), data.c_str(), {}, under_data},
      {"no XDG_DATA_HOME", home.c_str(), nullptr, {}, under_home_data},
      {"an empty XDG_DATA_HOME", home.c_str(), "", {}, under_home_data},
      {"a relative XDG_DATA_HOME is ignored", home.c_str(), "relative/data", {}, under_home_data},
      {"XDG_DATA_HOME without HOME", nullptr, data.c_str(), {}, under_data},
      {"the earlier folder while the new one is missing", home.c_str(), data.c_str(), {earlier}, earlier},
      {"the earlier folder, no XDG_DATA_HOME", home.c_str(), nullptr, {earlier}, earlier},
      {"the new folder once it exists", home.c_str(), data.c_str(), {earlier, under_data}, under_data},
      {"neither variable", nullptr, nullptr, {}, std::nullopt},
      {"an empty HOME", "", nullptr, {}, std::nullopt},
      {"a relative HOME", "relative/home", "also/relative", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Folders made for the case before would otherwise decide this one, since the answer depends
    // on which of them exist.
    fs::remove_all(temp.path() / "home");
    fs::remove_all(temp.path() / "data");
    for (const fs::path& folder : c.folders) fs::create_directories(folder);
    EXPECT_EQ(user_preset_folder(UserFolderEnvironment{c.home, c.xdg_data_home}, "Ostrel Labs", "Quenbury"), c.expected);
    for (const fs::path& folder : c.folders) EXPECT_TRUE(fs::is_directory(folder)) << "nothing is moved";
  }
}

}  // namespace
}  // namespace quillframe
