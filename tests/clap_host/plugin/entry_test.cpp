// The front door: the exported entry, its init count, the factory and the one descriptor.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"

namespace quillframe::test {
namespace {

// Asks the entry directly instead of going through an EntryScope, so a test can also ask before
// the first init and after the last deinit.
const clap_plugin_factory_t* factory_of(const clap_plugin_entry_t& entry) {
  return static_cast<const clap_plugin_factory_t*>(entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
}

TEST(Entry, StatesVersion122) {
  const clap_plugin_entry_t& entry = quenbury_entry();
  EXPECT_EQ(entry.clap_version.major, 1u);
  EXPECT_EQ(entry.clap_version.minor, 2u);
  EXPECT_EQ(entry.clap_version.revision, 2u);
}

TEST(Entry, CountsInitsAndDropsTheFactoryAtTheLastDeinit) {
  const clap_plugin_entry_t& entry = quenbury_entry();
  // The library is shared by every test in the process, so this holds only if each earlier test
  // has matched its inits with deinits.
  EXPECT_EQ(factory_of(entry), nullptr) << "no factory before init";

  // Two inits and one deinit leave the count at 1, so the factory must still be there. The second
  // deinit brings it to 0.
  ASSERT_TRUE(entry.init(quenbury_path().c_str()));
  ASSERT_TRUE(entry.init(quenbury_path().c_str()));
  entry.deinit();
  const clap_plugin_factory_t* factory = factory_of(entry);
  ASSERT_NE(factory, nullptr) << "one init is still outstanding";
  EXPECT_EQ(factory->get_plugin_count(factory), 1u);
  entry.deinit();
  EXPECT_EQ(factory_of(entry), nullptr);
  // A host that kept the factory hears of no plug-in rather than one without a descriptor.
  EXPECT_EQ(factory->get_plugin_count(factory), 0u);
  // The kept pointer can still be called because quenbury_entry holds the library open for the
  // whole run; deinit does not unload it.
  EXPECT_EQ(factory->get_plugin_descriptor(factory, 0), nullptr);

  // A new init after the last deinit builds everything again.
  ASSERT_TRUE(entry.init(quenbury_path().c_str()));
  EXPECT_NE(factory_of(entry), nullptr);
  // Matches the init above, so the next test starts from a count of zero.
  entry.deinit();
}

TEST(Entry, GivesItsFactoriesForTheirIdsOnly) {
  const clap_plugin_entry_t& entry = quenbury_entry();
  EntryScope scope(entry, quenbury_path());
  ASSERT_TRUE(scope.ok());
  EXPECT_NE(entry.get_factory("clap.plugin-factory"), nullptr);
  EXPECT_NE(entry.get_factory("clap.preset-discovery-factory/2"), nullptr);
  // Near misses: one character too many, one too few, the wrong case, another version suffix. They
  // show that the whole id is compared, not a prefix.
  for (const char* id : {"", "clap.plugin-factory.", "clap.plugin-factor", "CLAP.PLUGIN-FACTORY",
                         "clap.preset-discovery-factory/1", "clap.plugin-invalidation-factory/1"})
    EXPECT_EQ(entry.get_factory(id), nullptr) << id;
  EXPECT_EQ(entry.get_factory(nullptr), nullptr);
}

TEST(Factory, DescribesOnePlugin) {
  EntryScope scope(quenbury_entry(), quenbury_path());
  const clap_plugin_factory_t* factory = scope.factory();
  ASSERT_NE(factory, nullptr);
  ASSERT_EQ(factory->get_plugin_count(factory), 1u);
  // With a count of 1 only index 0 is valid. This is the first index past the end, and the next
  // line tries the largest 32-bit one.
  EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
  EXPECT_EQ(factory->get_plugin_descriptor(factory, 0xFFFFFFFFu), nullptr);

  const clap_plugin_descriptor_t* d = factory->get_plugin_descriptor(factory, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->clap_version.major, 1u);
  EXPECT_EQ(d->clap_version.minor, 2u);
  EXPECT_EQ(d->clap_version.revision, 2u);
  EXPECT_STREQ(d->id, "labs.ostrel.quenbury");
  EXPECT_STREQ(d->name, "Quenbury");
  EXPECT_STREQ(d->vendor, "Ostrel Labs");
  EXPECT_STREQ(d->version, "0.3.1");
  // Fields with nothing to say must be empty strings, not null, so that a host can read them
  // without a check.
  for (const char* empty : {d->url, d->manual_url, d->support_url, d->description}) {
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
  }
  ASSERT_NE(d->features, nullptr);
  std::vector<std::string> features;
  // The feature list carries no length; a null pointer ends it.
  for (const char* const* f = d->features; *f; ++f) features.emplace_back(*f);
  EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "distortion", "stereo"}));
}

TEST(Factory, CreatesOnlyForTheExactIdAndARealHost) {
  EntryScope scope(quenbury_entry(), quenbury_path());
  const clap_plugin_factory_t* factory = scope.factory();
  ASSERT_NE(factory, nullptr);
  TestHost host;
  // A trailing space, an extra letter, a missing letter, the wrong case and an empty id: each must
  // give null, as create_plugin accepts exact matches only.
  for (const char* id : {"labs.ostrel.quenbury ", "labs.ostrel.quenburyx", "labs.ostrel.quenbur",
                         "LABS.OSTREL.QUENBURY", ""})
    EXPECT_EQ(factory->create_plugin(factory, host.clap(), id), nullptr) << '"' << id << '"';
  EXPECT_EQ(factory->create_plugin(factory, host.clap(), nullptr), nullptr);
  // The id is right here, so the refusal can only come from the null host.
  EXPECT_EQ(factory->create_plugin(factory, nullptr, PLUGIN_ID), nullptr);

  const clap_plugin_t* plugin = factory->create_plugin(factory, host.clap(), PLUGIN_ID);
  ASSERT_NE(plugin, nullptr);
  ASSERT_NE(plugin->desc, nullptr);
  EXPECT_STREQ(plugin->desc->id, PLUGIN_ID);
  plugin->destroy(plugin);  // destroyed without init
}

TEST(Factory, InstancesAreIndependent) {
  Session a;
  Session b;
  ASSERT_TRUE(a.plugin && b.plugin);
  // The blob has version 3 and sets one parameter, id 4, to 9.0. The second instance must keep its
  // default of 4.0, which shows that the two share no parameter values although they come from the
  // same library.
  ASSERT_TRUE(a->load(state_blob({3, {{4, 9.0f}}})));
  EXPECT_EQ(a->value(4), 9.0);
  EXPECT_EQ(b->value(4), 4.0);
}

}  // namespace
}  // namespace quillframe::test
