// The factory presets: each one parses, is accepted by this version, is written exactly as the
// preset writer would write it, sits in one of the groups, and sounds different from the others.

#include "quenbury/factory_presets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "presets/app_version.h"
#include "presets/dir_store.h"
#include "presets/preset.h"
#include "quenbury/params.h"
#include "quenbury/plugin.h"

namespace quenbury {
namespace {

using quillframe::AppVersion;
using quillframe::FactoryPreset;
using quillframe::Preset;

TEST(FactoryPresets, EveryOneParsesIsAcceptedAndIsDistinct) {
  const std::span<const FactoryPreset> factory = factory_presets();
  // The number of presets is held between 6 and 10, so adding an eleventh means changing this
  // range too.
  ASSERT_GE(factory.size(), 6u);
  ASSERT_LE(factory.size(), 10u);
  const AppVersion app{std::string(NAME), std::string(VERSION)};
  // Sets drop duplicates, so each one reaches the size of the factory list only if no two entries
  // are equal. Sounds are compared as whole value vectors, where a difference in one parameter is
  // enough.
  std::set<std::vector<float>> sounds;
  std::set<std::string> names;
  std::set<std::string_view> groups;
  for (const FactoryPreset& entry : factory) {
    auto preset = Preset::parse(entry.text);
    ASSERT_TRUE(preset) << entry.name << ": " << preset.error();
    EXPECT_TRUE(app.accepts(preset->product, preset->version)) << entry.name;
    EXPECT_EQ(preset->name, entry.name);
    EXPECT_EQ(preset->category, entry.group);
    EXPECT_TRUE(preset->comment && !preset->comment->empty()) << entry.name;
    // Parsing and writing again must give back the identical text, so a hand edit that changes
    // only spacing or number format fails here.
    EXPECT_EQ(preset->to_text(PARAMS), entry.text) << entry.name << " is written as the writer writes it";
    // The sizes must agree before the loop below indexes both lists by table position.
    ASSERT_EQ(preset->values.size(), PARAMS.size()) << entry.name << " sets every parameter";
    const std::vector<float> values = preset->values_for(PARAMS);
    for (std::size_t i = 0; i < PARAMS.size(); ++i) {
      // The i-th stored value is paired with the i-th parameter, so a preset has to list its
      // values in table order.
      EXPECT_EQ(values[i], preset->values[i].second) << entry.name << ": " << PARAMS[i].name << " in range";
    }
    sounds.insert(values);
    names.insert(preset->name);
    groups.insert(entry.group);
  }
  EXPECT_EQ(sounds.size(), factory.size()) << "no two presets sound the same";
  EXPECT_EQ(names.size(), factory.size());
  EXPECT_GE(groups.size(), 2u);
  EXPECT_LE(groups.size(), 3u);
}

TEST(FactoryPresets, TheProductRecordCarriesThemAndTheHomeFolderStore) {
  const quillframe::ProductRecord& record = QuenburyPlugin::record();
  // Compares addresses: the record must point at the same array, not at an equal copy.
  EXPECT_EQ(record.factory_presets.data(), factory_presets().data());
  ASSERT_NE(record.preset_store, nullptr);

  const char* saved = std::getenv("HOME");
  // The values are copied because the pointers from getenv may stop being valid once the
  // environment is changed below. An empty optional records a variable that was not set at all.
  const std::optional<std::string> home = saved ? std::optional<std::string>(saved) : std::nullopt;
  const char* saved_data = std::getenv("XDG_DATA_HOME");
  const std::optional<std::string> data = saved_data ? std::optional<std::string>(saved_data) : std::nullopt;
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "/home/someone", 1);
  // With XDG_DATA_HOME unset, the folder is built from HOME plus .local/share.
  auto store = record.preset_store();
  ASSERT_NE(store, nullptr);
  // The cast gives null for any other kind of store. The pointer is borrowed from store, so it has
  // to be fetched again after store is replaced below.
  auto* folder = dynamic_cast<quillframe::DirStore*>(store.get());
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->root(), std::filesystem::path("/home/someone/.local/share/Ostrel Labs/Quenbury/Presets"));
  ::setenv("XDG_DATA_HOME", "/data", 1);
  store = record.preset_store();
  folder = dynamic_cast<quillframe::DirStore*>(store.get());
  ASSERT_NE(folder, nullptr);
  // HOME is still set here, so this shows that XDG_DATA_HOME takes precedence over it.
  EXPECT_EQ(folder->root(), std::filesystem::path("/data/Ostrel Labs/Quenbury/Presets"));
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "relative", 1);
  EXPECT_EQ(record.preset_store(), nullptr) << "a relative home is no home";
  ::unsetenv("HOME");
  EXPECT_EQ(record.preset_store(), nullptr) << "without a home the editor runs without presets";
  // Both variables are unset by now, so one that was absent at the start stays absent.
  if (home) ::setenv("HOME", home->c_str(), 1);
  if (data) ::setenv("XDG_DATA_HOME", data->c_str(), 1);
}

}  // namespace
}  // namespace quenbury
