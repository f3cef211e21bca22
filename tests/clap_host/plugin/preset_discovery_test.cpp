// Preset discovery as a host's browser crawls it: the factory and its provider, the file type
// and the two locations, every factory preset inside the plug-in with its group, and a user
// folder of good, foreign and broken files: each broken one gives one error and nothing else.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "clap/clap_api_presets.h"
#include "clap_host/preset_indexer.h"
#include "fixture.h"
#include "preset_files.h"
#include "quenbury/factory_presets.h"

namespace quillframe::test {
namespace {

namespace fs = std::filesystem;

// Returns the first value stored under the key, or nullopt when the preset declared none, so one
// comparison with an expected optional covers both a wrong value and an unexpected one.
std::optional<std::string> extra(const ReceivedPreset& preset, const std::string& key) {
  for (const auto& [k, v] : preset.extra) {
    if (k == key) return v;
  }
  return std::nullopt;
}

TEST(PresetDiscovery, TheFactoryHasOneProviderUnderBothIds) {
  EntryScope entry(quenbury_entry(), quenbury_path());
  const auto* factory = discovery_factory(entry, clap_abi::PRESET_DISCOVERY_FACTORY_ID);
  ASSERT_NE(factory, nullptr);
  // Compares addresses, not contents: the compat id must hand out the very same factory object.
  EXPECT_EQ(discovery_factory(entry, clap_abi::PRESET_DISCOVERY_FACTORY_ID_COMPAT), factory);
  // An id that matches neither constant gets null, so a host asking for some other interface is
  // not handed this one.
  EXPECT_EQ(discovery_factory(entry, "clap.preset-discovery-factory/1"), nullptr);
  ASSERT_EQ(factory->count(factory), 1u);
  const clap_abi::PresetProviderDescriptor* descriptor = factory->get_descriptor(factory, 0);
  ASSERT_NE(descriptor, nullptr);
  EXPECT_EQ(descriptor->clap_version.major, 1u);
  EXPECT_EQ(descriptor->clap_version.minor, 2u);
  EXPECT_STREQ(descriptor->id, "labs.ostrel.quenbury.presets");
  EXPECT_STREQ(descriptor->name, "Quenbury presets");
  EXPECT_STREQ(descriptor->vendor, "Ostrel Labs");
  // With a count of 1, index 1 is the first out of range and must give null.
  EXPECT_EQ(factory->get_descriptor(factory, 1), nullptr);

  // Each call spoils one argument: the first passes the plug-in's id where the provider's, which
  // ends in ".presets", is needed, then come a null indexer and a null id. All three give no
  // provider, so nothing needs destroying.
  PresetIndexer indexer;
  EXPECT_EQ(factory->create(factory, indexer.clap(), "labs.ostrel.quenbury"), nullptr);
  EXPECT_EQ(factory->create(factory, nullptr, descriptor->id), nullptr);
  EXPECT_EQ(factory->create(factory, indexer.clap(), nullptr), nullptr);
}

TEST(PresetDiscovery, DeclaresThePresetFileTypeTheFactoryPresetsAndTheUserFolder) {
  EntryScope entry(quenbury_entry(), quenbury_path());
  // The constructor creates the provider and runs its init, so by the next line the indexer
  // already holds whatever was declared.
  Crawl crawl(entry);
  ASSERT_TRUE(crawl.initialised);
  ASSERT_EQ(crawl.indexer.filetypes.size(), 1u);
  EXPECT_EQ(crawl.indexer.filetypes[0].extension, "preset");
  EXPECT_EQ(crawl.indexer.filetypes[0].name, "Quenbury preset");
  ASSERT_EQ(crawl.indexer.locations.size(), 2u);

  // The order of declaration is part of what is checked: the plug-in itself first, the user's
  // folder second.
  const DeclaredLocation& factory = crawl.indexer.locations[0];
  EXPECT_EQ(factory.kind, clap_abi::LOCATION_PLUGIN);
  EXPECT_EQ(factory.flags, clap_abi::PRESET_IS_FACTORY_CONTENT);
  EXPECT_FALSE(factory.location);
  const DeclaredLocation& user = crawl.indexer.locations[1];
  EXPECT_EQ(user.kind, clap_abi::LOCATION_FILE);
  EXPECT_EQ(user.flags, clap_abi::PRESET_IS_USER_CONTENT);
  ASSERT_TRUE(user.location);
  const std::string home = std::getenv("HOME");
  // The added slash makes the match end at a folder name: with a home of /home/ann, a location
  // under /home/anna would otherwise pass.
  EXPECT_TRUE(user.location->starts_with(home + "/")) << *user.location << " lies in the user's home";
  EXPECT_TRUE(user.location->ends_with("/Ostrel Labs/Quenbury/Presets")) << *user.location;
}

TEST(PresetDiscovery, ThePluginLocationListsEveryFactoryPresetWithItsGroup) {
  EntryScope entry(quenbury_entry(), quenbury_path());
  Crawl crawl(entry);
  ASSERT_TRUE(crawl.initialised);
  MetadataReceiver receiver;
  // The presets inside the plug-in have no path, so the location is null here just as it was in
  // the declaration.
  ASSERT_TRUE(crawl.metadata(clap_abi::LOCATION_PLUGIN, nullptr, receiver));
  EXPECT_TRUE(receiver.errors.empty());
  EXPECT_EQ(receiver.calls_outside_a_preset, 0u);

  const auto factory = quenbury::factory_presets();
  // Must be an ASSERT, since the loop below uses the table's index on the received list. It also
  // fixes the order: presets arrive in the order of factory_presets().
  ASSERT_EQ(receiver.presets.size(), factory.size());
  std::map<std::string, int> per_group;
  for (std::size_t i = 0; i < factory.size(); ++i) {
    const ReceivedPreset& got = receiver.presets[i];
    const std::string group(factory[i].group);
    EXPECT_EQ(got.name, factory[i].name);
    // The key is group, slash, name, as in "Subtle/Fine Grain". The preset-load tests pass a key
    // of this form to from_location, so a change here has to be made there too.
    EXPECT_EQ(got.load_key, group + "/" + std::string(factory[i].name));
    EXPECT_EQ(extra(got, "collection"), group) << got.name;
    EXPECT_EQ(got.creators, std::vector<std::string>{"Ostrel Labs"});
    EXPECT_EQ(got.plugin_ids, (std::vector<std::pair<std::string, std::string>>{{"clap", "labs.ostrel.quenbury"}}));
    EXPECT_TRUE(got.description && !got.description->empty()) << got.name << " has its comment";
    EXPECT_FALSE(got.flags) << "inherited from the location";
    ++per_group[group];
  }
  // With a single group, a provider that gave one fixed collection to everything could still pass
  // the loop above.
  EXPECT_GE(per_group.size(), 2u);

  // The third preset must not be announced once the receiver has asked to stop. The call's return
  // value is left unchecked, so either result is accepted for a crawl cut short.
  MetadataReceiver stopping;
  stopping.stop_after = 2;
  crawl.metadata(clap_abi::LOCATION_PLUGIN, nullptr, stopping);
  EXPECT_EQ(stopping.presets.size(), 2u) << "a receiver that says stop hears of no more presets";
  EXPECT_EQ(stopping.calls_outside_a_preset, 0u);
}

TEST(PresetDiscovery, AUserFolderListsItsPresetsAndGivesOneErrorPerBrokenFile) {
  EntryScope entry(quenbury_entry(), quenbury_path());
  Crawl crawl(entry);
  ASSERT_TRUE(crawl.initialised);
  const fs::path root = crawl.user_folder();
  // Stops before anything is written: joined to an empty root, the files' paths would be relative
  // to the working directory.
  ASSERT_FALSE(root.empty());
  PresetFolder folder(root);
  const fs::path top = folder.write("Glass.preset", preset_text("Glass", "Thin and bright", "4", "0.3.1"));
  // The name inside the text differs from the file's on purpose: "Deep Cut" must be reported, not
  // "Inner Name". The subfolder "Bass" becomes the collection, while a file at the top of the user
  // folder has none.
  const fs::path deep = folder.write("Bass/Deep Cut.preset", preset_text("Inner Name", std::nullopt, "12", "0.3.0"));
  // Moves the file's time three days back, so a provider that reported the current time instead of
  // the file's own would fail the timestamp check.
  fs::last_write_time(top, fs::file_time_type::clock::now() - std::chrono::hours(24 * 3));

  struct Good {
    fs::path path;
    const char* name;
    std::optional<std::string> collection;
    std::optional<std::string> description;
  };
  for (const Good& good : {Good{top, "Glass", std::nullopt, "Thin and bright"},
                           Good{deep, "Deep Cut", "Bass", std::nullopt}}) {
    MetadataReceiver receiver;
    EXPECT_TRUE(crawl.metadata(clap_abi::LOCATION_FILE, good.path.c_str(), receiver)) << good.name;
    ASSERT_EQ(receiver.presets.size(), 1u) << good.name;
    // The streamed text is evaluated only when the check fails, and then errors[0] exists.
    EXPECT_TRUE(receiver.errors.empty()) << receiver.errors[0].message;
    const ReceivedPreset& got = receiver.presets[0];
    EXPECT_EQ(got.name, good.name) << "the file's name wins";
    // A file holds one preset, so its path alone identifies it and no load key is sent.
    EXPECT_FALSE(got.load_key);
    EXPECT_EQ(extra(got, "collection"), good.collection);
    EXPECT_EQ(got.description, good.description);
    EXPECT_EQ(got.plugin_ids.size(), 1u);
    struct stat status {};
    ASSERT_EQ(::stat(good.path.c_str(), &status), 0);
    ASSERT_TRUE(got.timestamps);
    EXPECT_EQ(got.timestamps->first, 0u) << "creation is not known";
    // Both sides come from the file system in whole seconds, so the comparison can be exact.
    EXPECT_EQ(got.timestamps->second, static_cast<std::uint64_t>(status.st_mtime));
  }

  for (const BrokenFile& broken : broken_preset_files(folder)) {
    // A new receiver for each file keeps the counts below about that file alone.
    MetadataReceiver receiver;
    EXPECT_FALSE(crawl.metadata(clap_abi::LOCATION_FILE, broken.path.c_str(), receiver)) << broken.what;
    EXPECT_TRUE(receiver.presets.empty()) << broken.what;
    EXPECT_EQ(receiver.calls_outside_a_preset, 0u) << broken.what;
    ASSERT_EQ(receiver.errors.size(), 1u) << broken.what;
    // Looks for the expected text anywhere in the message, so wording around it may change without
    // breaking the test.
    EXPECT_NE(receiver.errors[0].message.find(broken.message), std::string::npos)
        << broken.what << ": " << receiver.errors[0].message;
  }

  // 7 is neither of the two location kinds the provider declared. It must be refused with an error
  // and not treated as a path.
  MetadataReceiver unknown;
  EXPECT_FALSE(crawl.metadata(7, root.c_str(), unknown));
  ASSERT_EQ(unknown.errors.size(), 1u);
  // Goes to the provider directly because Crawl::metadata takes a receiver by reference and cannot
  // pass null. The file is a good one, which leaves the null receiver as the reason for the false.
  EXPECT_FALSE(crawl.provider->get_metadata(crawl.provider, clap_abi::LOCATION_FILE, top.c_str(), nullptr));
}

}  // namespace
}  // namespace quillframe::test
