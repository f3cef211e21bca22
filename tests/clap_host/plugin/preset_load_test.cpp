// "clap.preset-load": a host's browser loads a factory preset by its key or a preset file by its
// path exactly as the editor's browser would: one undo step, the preset's name and place in the
// saved state, the host told; every failure reaches on_error with the browser's message and
// loads nothing.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "clap/adapter.h"
#include "clap/clap_api_presets.h"
#include "editor/editor_state.h"
#include "fixture.h"
#include "preset_files.h"
#include "quenbury/plugin.h"

namespace quillframe::test {
namespace {

using quenbury::QuenburyPlugin;
// These ids are the numbers in the "p4" and "p7" lines that preset_text writes.
constexpr clap_id BIT_DEPTH = 4;
constexpr clap_id MIX = 7;

const clap_abi::PluginPresetLoad& preset_load(const Session& s) {
  const auto* ext = s->extension<clap_abi::PluginPresetLoad>(clap_abi::EXT_PRESET_LOAD);
  EXPECT_NE(ext, nullptr);
  return *ext;
}

// Reads the value out of a freshly saved state, so the tests see what a host would store in a
// project and not just what the editor holds.
std::optional<std::string> ui_value(const Session& s, const std::string& key) {
  const auto blob = read_blob(*s->save());
  // A text no test expects, so an unreadable state also fails the checks that want nullopt.
  if (!blob) return "(unreadable state)";
  for (const auto& [k, v] : blob->ui) {
    if (k == key) return v;
  }
  return std::nullopt;
}

// The borrow ends when the function returns. Kept any longer, it would make the next from_location
// fail with "editor state is busy", as the last test shows.
std::size_t undo_steps(const Session& s) {
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  auto state = cell->try_borrow();
  return (*state)->model().history().undo_steps().size();
}

bool undo(const Session& s) {
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  auto state = cell->try_borrow();
  // Gives false once there is no step left to take back.
  return (*state)->undo();
}

TEST(PresetLoad, AFactoryPresetLoadsByItsKeyAsOneUndoStep) {
  Session s({}, Clap<QuenburyPlugin>::ENTRY);
  // The compat id must return the same table, not a second one.
  EXPECT_EQ(s->extension<clap_abi::PluginPresetLoad>(clap_abi::EXT_PRESET_LOAD_COMPAT), &preset_load(s));
  // Taken before the load, to compare with the values after the undo.
  const auto defaults = s->values();
  ASSERT_TRUE(preset_load(s).from_location(s->clap(), clap_abi::LOCATION_PLUGIN, nullptr, "Subtle/Fine Grain"))
      << s.host.log_text();
  EXPECT_EQ(s->value(BIT_DEPTH), 4.0);
  EXPECT_EQ(s->value(MIX), 50.0);
  ASSERT_EQ(s.host.preset_loads.size(), 1u);
  const PresetLoadReport& report = s.host.preset_loads[0];
  EXPECT_TRUE(report.loaded);
  EXPECT_EQ(report.kind, clap_abi::LOCATION_PLUGIN);
  // The null location passed in reaches the host as absent, not as an empty string.
  EXPECT_FALSE(report.location);
  EXPECT_EQ(report.load_key, "Subtle/Fine Grain");
  EXPECT_EQ(ui_value(s, "preset.name"), "Fine Grain");
  // The key's two halves are stored apart: "Subtle/Fine Grain" becomes the name "Fine Grain" and
  // the place "factory:Subtle".
  EXPECT_EQ(ui_value(s, "preset.place"), "factory:Subtle");
  // The load itself changes parameters, yet it must not mark the preset as modified.
  EXPECT_FALSE(ui_value(s, "preset.modified"));

  EXPECT_EQ(undo_steps(s), 1u);
  ASSERT_TRUE(undo(s));
  EXPECT_EQ(s->values(), defaults) << "one undo takes the whole preset back";
  // A second undo finds nothing, so the load left no hidden extra step for its parameters or its
  // name.
  EXPECT_FALSE(undo(s));
}

TEST(PresetLoad, AFileLoadsByItsPathWithItsPlaceInTheUserFolder) {
  Session s({}, Clap<QuenburyPlugin>::ENTRY);
  // Used here to learn the user folder the plug-in declares, so the test writes where the plug-in
  // looks.
  Crawl crawl(s.entry);
  ASSERT_TRUE(crawl.initialised);
  PresetFolder user(crawl.user_folder());
  // The process id in the name keeps test processes that run at the same time from deleting each
  // other's folder.
  PresetFolder elsewhere(std::filesystem::temp_directory_path() / ("quenbury-elsewhere-" + std::to_string(::getpid())));

  struct Case {
    std::filesystem::path path;
    const char* bits;
    const char* name;
    std::optional<std::string> place;
  };
  // The three places a file can have: in a subfolder ("user:Bass"), at the top of the user folder
  // ("user:" with nothing after it), and outside the folder, where no place is saved. The first
  // file's inner name is "Inner", so its saved name must come from the path.
  for (const Case& c : {Case{user.write("Bass/Deep Cut.preset", preset_text("Inner", std::nullopt, "12", "0.3.1")),
                             "12", "Deep Cut", "user:Bass"},
                        Case{user.write("Glass.preset", preset_text("Glass", "bright", "3", "0.3.0")), "3", "Glass",
                             "user:"},
                        Case{elsewhere.write("Found.preset", preset_text("Found", std::nullopt, "7", "0.3.1")), "7",
                             "Found", std::nullopt}}) {
    // The session is shared by the three loads, so old reports must go before the count of one
    // below means anything.
    s.host.preset_loads.clear();
    ASSERT_TRUE(preset_load(s).from_location(s->clap(), clap_abi::LOCATION_FILE, c.path.c_str(), nullptr))
        << c.name << s.host.log_text();
    EXPECT_EQ(s->value(BIT_DEPTH), std::stod(c.bits)) << c.name;
    EXPECT_EQ(ui_value(s, "preset.name"), c.name);
    EXPECT_EQ(ui_value(s, "preset.place"), c.place) << c.name;
    ASSERT_EQ(s.host.preset_loads.size(), 1u);
    EXPECT_TRUE(s.host.preset_loads[0].loaded);
    EXPECT_EQ(s.host.preset_loads[0].location, c.path.string());
    EXPECT_FALSE(s.host.preset_loads[0].load_key);
  }
  // One step for each of the three loads; loading over another preset does not merge with the step
  // before.
  EXPECT_EQ(undo_steps(s), 3u);
}

TEST(PresetLoad, AFailureReachesOnErrorWithTheBrowsersMessageAndLoadsNothing) {
  Session s({}, Clap<QuenburyPlugin>::ENTRY);
  Crawl crawl(s.entry);
  PresetFolder user(crawl.user_folder());
  // A good preset goes in first. Over plain defaults, a refused load that reset the values would
  // leave no trace.
  ASSERT_TRUE(preset_load(s).from_location(s->clap(), clap_abi::LOCATION_PLUGIN, nullptr, "Subtle/Fine Grain"));
  const auto before = s->values();
  const std::size_t steps = undo_steps(s);

  struct Refusal {
    std::string what;
    std::uint32_t kind;
    std::string location;
    const char* key;
    std::string message;
  };
  // Each message is a part of what the host must receive. The unknown kind comes with a key that
  // is good for the plug-in location, so the kind alone is at fault.
  std::vector<Refusal> refusals = {
      {"a key that names nothing", clap_abi::LOCATION_PLUGIN, "", "Subtle/Nothing",
       "no factory preset is called \u201cSubtle/Nothing\u201d"},
      {"a key in other letter case", clap_abi::LOCATION_PLUGIN, "", "subtle/warm glue", "no factory preset"},
      {"no key", clap_abi::LOCATION_PLUGIN, "", nullptr, "no load key given"},
      {"an unknown kind", 9, "", "Subtle/Fine Grain", "unknown location kind 9"},
  };
  // The discovery test uses the same list and the same messages, so a file must be refused for the
  // same reason whether it is browsed or loaded.
  for (const BrokenFile& broken : broken_preset_files(user)) {
    refusals.push_back({broken.what, clap_abi::LOCATION_FILE, broken.path.string(), nullptr, broken.message});
  }
  for (const Refusal& r : refusals) {
    s.host.preset_loads.clear();
    // For the other kinds the location is passed as null. The pointer leads into the refusal's own
    // string, which lives through the call.
    const char* location = r.kind == clap_abi::LOCATION_FILE ? r.location.c_str() : nullptr;
    EXPECT_FALSE(preset_load(s).from_location(s->clap(), r.kind, location, r.key)) << r.what;
    ASSERT_EQ(s.host.preset_loads.size(), 1u) << r.what;
    const PresetLoadReport& report = s.host.preset_loads[0];
    EXPECT_FALSE(report.loaded) << r.what;
    EXPECT_NE(report.message.find(r.message), std::string::npos) << r.what << ": " << report.message;
    EXPECT_EQ(report.kind, r.kind);
    // The host gets its key back even on failure, and so can tell which request went wrong.
    EXPECT_EQ(report.load_key, r.key ? std::optional<std::string>(r.key) : std::nullopt);
    if (r.what == "missing") {
      // A file that has gone must carry the system's error code besides the message.
      EXPECT_EQ(report.os_error, ENOENT);
    }
  }
  // Checked once after the whole list, because any refusal that changed a value, added a step or
  // replaced the name would still show here.
  EXPECT_EQ(s->values(), before);
  EXPECT_EQ(undo_steps(s), steps);
  EXPECT_EQ(ui_value(s, "preset.name"), "Fine Grain");
}

TEST(PresetLoad, WithoutTheHostsInterfaceAFailureIsLoggedAndABusyEditorRefuses) {
  HostOptions options;
  // This host does not offer the preset-load interface, so there is no on_error to call and the
  // message has to go to the log.
  options.preset_load = false;
  Session s(options, Clap<QuenburyPlugin>::ENTRY);
  EXPECT_FALSE(preset_load(s).from_location(s->clap(), clap_abi::LOCATION_PLUGIN, nullptr, "Nope"));
  EXPECT_TRUE(s.host.logged("no factory preset is called")) << s.host.log_text();
  // Success does not depend on the host's interface either.
  ASSERT_TRUE(preset_load(s).from_location(s->clap(), clap_abi::LOCATION_PLUGIN, nullptr, "Subtle/Fine Grain"));

  Session busy({}, Clap<QuenburyPlugin>::ENTRY);
  auto cell = Clap<QuenburyPlugin>::editor(busy->clap());
  // `held` must stay alive across the call below. The load then finds the editor borrowed and
  // reports it at once, without waiting for the borrow to end.
  auto held = cell->try_borrow();
  EXPECT_FALSE(preset_load(busy).from_location(busy->clap(), clap_abi::LOCATION_PLUGIN, nullptr, "Subtle/Fine Grain"));
  ASSERT_EQ(busy.host.preset_loads.size(), 1u);
  EXPECT_EQ(busy.host.preset_loads[0].message, "editor state is busy");
}

}  // namespace
}  // namespace quillframe::test
