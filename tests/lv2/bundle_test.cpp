// The generated bundle as hosts read it: lv2info (the real program) and lilv itself.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <lv2/presets/presets.h>

#include "lv2/lv2_host.h"
#include "lv2/names.h"
#include "model/param.h"
#include "presets/preset.h"
#include "quenbury/factory_presets.h"
#include "quenbury/params.h"

namespace quillframe::test {
namespace {

// status stays -1 when no temporary directory could be made, so a test that compares it with 0
// fails instead of reading empty output as success. Otherwise it is the raw value of std::system,
// which on POSIX is a wait status: an exit code of 1 shows up as 256. Compare it with 0 and
// nothing else.
struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

// A file that is missing or empty gives an empty string, because inserting no characters only sets
// the failbit of text.
std::string slurp(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The command goes through the shell, with both streams sent to files in a fresh directory that
// are read back afterwards. The redirections are appended to the end, so in a pipeline or a list
// of commands they would cover only the last one.
CommandResult run_command(const std::string& command) {
  char dir[] = "/tmp/quenbury-lv2-command-XXXXXX";
  // mkdtemp writes the chosen name over the X's, which is why dir is a writable array and not a
  // pointer to a literal.
  if (!mkdtemp(dir)) return {};
  const std::string out = std::string(dir) + "/out", err = std::string(dir) + "/err";
  CommandResult result;
  result.status = std::system((command + " >" + out + " 2>" + err).c_str());
  result.out = slurp(out);
  result.err = slurp(err);
  // The two files go first, since a directory can be removed only once it is empty.
  std::remove(out.c_str());
  std::remove(err.c_str());
  std::remove(dir);
  return result;
}

// `command -v` is built into the shell and exits with 0 when the name can be run. It works here
// because std::system starts a shell.
bool have_program(const char* name) { return run_command(std::string("command -v ") + name).status == 0; }

// LV2_PATH lists directories that contain bundles, not the bundles themselves.
// "/build/quenbury.lv2" becomes "/build"; with a slash at its end the path would come back as the
// bundle itself, so the macro must not end in one.
std::string bundle_parent() {
  std::string bundle = QUENBURY_LV2_BUNDLE;
  return bundle.substr(0, bundle.rfind('/'));
}

TEST(Lv2Bundle, Lv2infoReadsEveryPortWithoutAWarning) {
  if (!have_program("lv2info")) GTEST_SKIP() << "lv2info not installed (package lilv-utils)";
  // The system's bundles too, so that the plug-in's class resolves through lv2core.
  const CommandResult info =
      run_command("LV2_PATH='" + bundle_parent() + ":/usr/lib/lv2' lv2info " + LV2_PLUGIN_URI);
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(info.err, "") << "lilv said something while loading the bundle";
  EXPECT_NE(info.out.find("Distortion Plugin"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("ui#X11UI"), std::string::npos);
  for (const ParamSpec& spec : quenbury::PARAMS) {
    // Label, padding and closing newline are all part of the search, so a symbol that merely
    // begins with this one does not count: "mix" is not found in a line for "mix_2". In return the
    // test depends on the exact column layout of lv2info.
    EXPECT_NE(info.out.find("Symbol:      " + lv2::port_symbol(spec.name) + "\n"), std::string::npos) << spec.name;
    EXPECT_NE(info.out.find("Name:        " + std::string(spec.name) + "\n"), std::string::npos) << spec.name;
  }
  for (const FactoryPreset& preset : quenbury::factory_presets())
    EXPECT_NE(info.out.find(std::string(preset.name) + "\n"), std::string::npos) << preset.name;
}

TEST(Lv2Bundle, Lv2benchRunsThePlugin) {
  if (!have_program("lv2bench")) GTEST_SKIP() << "lv2bench not installed (package lilv-utils)";
#ifdef QUENBURY_SANITIZED
  // GTEST_SKIP returns from the test, so in such a build the lines below are compiled but not run.
  GTEST_SKIP() << "a sanitizer build's plug-in loads only into programs built with the sanitizers";
#endif
  const CommandResult bench =
      run_command("LV2_PATH='" + bundle_parent() + "' lv2bench -b 256 -n 48000 " + LV2_PLUGIN_URI);
  ASSERT_EQ(bench.status, 0) << bench.err;
  // The URI in the output ties the run to this plug-in, which a zero status alone would not.
  EXPECT_NE(bench.out.find(LV2_PLUGIN_URI), std::string::npos) << bench.out << bench.err;
}

// The strings are copied, so the result stays valid after the caller frees the nodes.
std::vector<std::string> node_strings(const LilvNodes* nodes) {
  std::vector<std::string> texts;
  // The first argument of LILV_FOREACH is pasted into lilv's function names (lilv_nodes_begin and
  // so on); the third is the variable, which here has the same name.
  LILV_FOREACH(nodes, at, nodes) texts.emplace_back(lilv_node_as_string(lilv_nodes_get(nodes, at)));
  return texts;
}

// lilv compares nodes, not strings, so a node is made for the question and freed again. The port
// still belongs to the plug-in and is not freed.
bool has_property(const Lv2World& world, const LilvPort* port, const char* uri) {
  LilvNode* node = world.uri(uri);
  const bool has = lilv_port_has_property(world.plugin(), port, node);
  lilv_node_free(node);
  return has;
}

TEST(Lv2Bundle, ControlPortsFollowTheParameterTable) {
  const Lv2World world;
  ASSERT_NE(world.plugin(), nullptr);
  const LilvPlugin* plugin = world.plugin();
  // Equality also rules out ports that the table does not know: with ten parameters the count must
  // be 4 + 10 = 14. The check has to stop the test, because the loop indexes the range arrays by
  // port number.
  ASSERT_EQ(lilv_plugin_get_num_ports(plugin), FIRST_CONTROL_PORT + quenbury::PARAMS.size());
  std::vector<float> mins(lilv_plugin_get_num_ports(plugin)), maxs(mins.size()), defs(mins.size());
  // lilv fills the arrays by port index, so each needs room for all ports, audio included.
  // Parameter 0 is found at index 4.
  lilv_plugin_get_port_ranges_float(plugin, mins.data(), maxs.data(), defs.data());
  LilvNode* units = world.uri("http://lv2plug.in/ns/extensions/units#unit");
  for (std::uint32_t i = 0; i < quenbury::PARAMS.size(); ++i) {
    const ParamSpec& spec = quenbury::PARAMS[i];
    SCOPED_TRACE(std::string(spec.name));
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, FIRST_CONTROL_PORT + i);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), lv2::port_symbol(spec.name));
    // Unlike the symbol above, which the port owns, the name is a new node that the caller must
    // free.
    LilvNode* name = lilv_port_get_name(plugin, port);
    EXPECT_EQ(lilv_node_as_string(name), spec.name);
    lilv_node_free(name);
    EXPECT_EQ(mins[FIRST_CONTROL_PORT + i], spec.min);
    EXPECT_EQ(maxs[FIRST_CONTROL_PORT + i], spec.max);
    EXPECT_EQ(defs[FIRST_CONTROL_PORT + i], spec.default_value);
    // The three checks run for each kind, so they also catch a property too many: a toggle must
    // not be an enumeration, and a parameter that is neither kind must have none of the three.
    EXPECT_EQ(has_property(world, port, LV2_CORE__toggled), spec.kind == ParamKind::Toggle);
    EXPECT_EQ(has_property(world, port, LV2_CORE__enumeration), spec.kind == ParamKind::Stepped);
    EXPECT_EQ(has_property(world, port, LV2_CORE__integer), spec.kind == ParamKind::Stepped);

    LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
    // The value comes first in the pair so that sorting orders by value; lilv promises no order
    // for scale points.
    std::vector<std::pair<float, std::string>> seen;
    LILV_FOREACH(scale_points, at, points) {
      const LilvScalePoint* point = lilv_scale_points_get(points, at);
      seen.emplace_back(lilv_node_as_float(lilv_scale_point_get_value(point)),
                        lilv_node_as_string(lilv_scale_point_get_label(point)));
    }
    lilv_scale_points_free(points);
    std::sort(seen.begin(), seen.end());
    // This guards the indexing of spec.labels below. With three labels the values must be exactly
    // 0, 1 and 2; with none the loop does not run.
    ASSERT_EQ(seen.size(), spec.label_count());
    for (std::size_t step = 0; step < seen.size(); ++step) {
      EXPECT_EQ(seen[step].first, static_cast<float>(step));
      EXPECT_EQ(seen[step].second, spec.labels[step]);
    }
    LilvNodes* unit = lilv_port_get_value(plugin, port, units);
    EXPECT_EQ(lilv_nodes_size(unit), spec.unit.empty() ? 0u : 1u);
    lilv_nodes_free(unit);
  }
  lilv_node_free(units);
}

TEST(Lv2Bundle, FactoryPresetsArePresetsOfThePluginWithTheirValues) {
  const Lv2World world;
  ASSERT_NE(world.plugin(), nullptr);
  LilvNode* preset_class = world.uri(LV2_PRESETS__Preset);
  LilvNodes* related = lilv_plugin_get_related(world.plugin(), preset_class);
  const std::vector<std::string> uris = node_strings(related);
  lilv_nodes_free(related);
  lilv_node_free(preset_class);
  // Together with the search below, which must find each factory preset by name, an equal count
  // leaves no room for extra presets in the bundle.
  ASSERT_EQ(uris.size(), quenbury::factory_presets().size());

  UridMap urids;
  for (const FactoryPreset& factory : quenbury::factory_presets()) {
    SCOPED_TRACE(std::string(factory.name));
    // Matching goes by label; this URI is only for the failure message.
    const std::string uri = "urn:quillframe:labs.ostrel.quenbury#preset-" + std::string(factory.group) + "-" +
                            std::string(factory.name);
    // The expected values come from the same preset text, laid out in the order of PARAMS, so
    // expected[i] belongs to control port i.
    const auto expected = Preset::parse(factory.text)->values_for(quenbury::PARAMS);
    bool found = false;
    for (const std::string& candidate : uris) {
      LilvNode* node = world.uri(candidate.c_str());
      // A preset's port values may sit in a file of their own that loading the bundle does not
      // read, so the resource has to be loaded before a state can be made from it.
      lilv_world_load_resource(world.world(), node);
      LilvState* state = lilv_state_new_from_world(world.world(), urids.map_feature(), node);
      lilv_node_free(node);
      ASSERT_NE(state, nullptr) << candidate;
      if (std::string(lilv_state_get_label(state)) == factory.name) {
        found = true;
        // The preset holds port values and no state properties, so it can be restored below
        // without an instance.
        ASSERT_EQ(lilv_state_get_num_properties(state), 0u);
        struct Values {
          std::array<float, CONTROL_COUNT> at{};
          // Counts the assignments. The array starts at zero, so without the count a port missing
          // from the preset would pass unnoticed wherever 0 is expected.
          std::uint32_t set = 0;
        } values;
        lilv_state_restore(state, nullptr,
                           [](const char* symbol, void* data, const void* value, std::uint32_t size, std::uint32_t) {
                             // lilv takes a plain function pointer, so the lambda captures nothing
                             // and gets its target through data.
                             auto& values = *static_cast<Values*>(data);
                             for (std::uint32_t i = 0; i < CONTROL_COUNT; ++i) {
                               if (lv2::port_symbol(quenbury::PARAMS[i].name) != symbol || size != sizeof(float))
                                 continue;
                               values.at[i] = *static_cast<const float*>(value);
                               ++values.set;
                             }
                           },
                           &values, 0, nullptr);
        EXPECT_EQ(values.set, CONTROL_COUNT);
        for (std::uint32_t i = 0; i < CONTROL_COUNT; ++i) EXPECT_EQ(values.at[i], expected[i]) << i;
      }
      lilv_state_free(state);
    }
    EXPECT_TRUE(found) << uri;
  }
}

}  // namespace
}  // namespace quillframe::test
