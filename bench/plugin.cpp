// The whole plug-in as a host runs it, beside a reference crusher run the same way: the built
// Quenbury.clap loaded through its C ABI (dlopen, entry, factory, activation, process calls
// with the host's own buffers and event lists), and Debian's Calf Crusher through lilv, both
// crushing the same two-tone-plus-noise signal in 512-frame blocks. Calf's controls are set to
// comparable work: 4 bits at full morph for the defaults and the auto-gain setting, its
// logarithmic mode at 4.5 bits for the gamma setting.
//
// Usage: bench_plugin quenbury|calf|copy SETTING [FRAMES]
//   SETTING: defaults, gamma_smooth_symmetric or auto_range_linked (ignored by copy, which only
//   moves the signal into the input buffers, the floor of both hosts). Prints the wall time per
//   frame. Under valgrind --tool=callgrind the processing alone, after a warm-up, is one dump
//   named after the run: its instruction total over FRAMES is the cost per stereo frame
//   (bench/compare-calf prints both beside each other).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clap_host/plugin.h"
#include "clap_host/plugin_library.h"
#include "quenbury/params.h"
#include "quenbury/plugin.h"
#include "signal.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_CALLGRIND 1
#else
#define BENCH_CALLGRIND 0
#endif

#if __has_include(<lilv/lilv.h>)
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>
#define BENCH_LILV 1
#else
#define BENCH_LILV 0
#endif

namespace {

constexpr std::uint32_t BLOCK = 512;
constexpr std::uint32_t WARM_BLOCKS = 32;

// The host's side of a block: the next 512 frames of the signal copied into its input buffers.
class Feed {
 public:
  std::vector<float> in_left = std::vector<float>(BLOCK), in_right = std::vector<float>(BLOCK);
  std::vector<float> out_left = std::vector<float>(BLOCK), out_right = std::vector<float>(BLOCK);

  void next() {
    const bench::Source& s = bench::source();
    if (position_ + BLOCK > s.left.size()) position_ = 0;
    std::copy_n(s.left.begin() + static_cast<std::ptrdiff_t>(position_), BLOCK, in_left.begin());
    std::copy_n(s.right.begin() + static_cast<std::ptrdiff_t>(position_), BLOCK, in_right.begin());
    position_ += BLOCK;
  }

 private:
  std::size_t position_ = 0;
};

// Runs `block` over the warm-up and then `frames` frames, the latter timed and, under
// callgrind, counted as one dump named `name`.
void run(const std::string& name, std::uint64_t frames, const std::function<void()>& block) {
  for (std::uint32_t i = 0; i < WARM_BLOCKS; ++i) block();
  const std::uint64_t blocks = frames / BLOCK;
#if BENCH_CALLGRIND
  CALLGRIND_ZERO_STATS;
#endif
  const auto start = std::chrono::steady_clock::now();
  for (std::uint64_t i = 0; i < blocks; ++i) block();
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
#if BENCH_CALLGRIND
  CALLGRIND_DUMP_STATS_AT(name.c_str());
#endif
  std::printf("%s frames %llu ns_per_frame %.4f\n", name.c_str(), static_cast<unsigned long long>(blocks * BLOCK),
              elapsed.count() / static_cast<double>(blocks * BLOCK));
}

const bench::Values* setting_values(const std::string& setting) {
  if (setting == "defaults") return &bench::DEFAULTS;
  if (setting == "gamma_smooth_symmetric") return &bench::GAMMA_SMOOTH_SYMMETRIC;
  if (setting == "auto_range_linked") return &bench::AUTO_RANGE_LINKED;
  return nullptr;
}

// ---- Quenbury through its C ABI ----------------------------------------------------------

std::uint32_t no_events(const clap_input_events_t*) { return 0; }
const clap_event_header_t* no_event(const clap_input_events_t*, std::uint32_t) { return nullptr; }
bool take_event(const clap_output_events_t*, const clap_event_header_t*) { return true; }

int run_quenbury(const std::string& setting, const bench::Values& values, std::uint64_t frames) {
  using namespace quillframe;
  auto library = test::PluginLibrary::open(QUENBURY_CLAP_PATH);
  if (!library) {
    std::fprintf(stderr, "bench_plugin: %s\n", library.error().c_str());
    return 1;
  }
  test::EntryScope entry(*library.value()->entry(), QUENBURY_CLAP_PATH);
  test::TestHost host;
  auto made = test::Plugin::create(*entry.factory(), host, quenbury::PLUGIN_ID.data());
  if (!made) {
    std::fprintf(stderr, "bench_plugin: %s\n", made.error().c_str());
    return 1;
  }
  test::Plugin& plugin = *made.value();
  test::InputEvents settings;
  for (const auto& [index, value] : values) settings.value(quenbury::PARAMS[index].id_value(), value);
  test::OutputEvents ignored;
  plugin.flush(settings, ignored);
  if (!plugin.activate(bench::SAMPLE_RATE, 1, BLOCK) || !plugin.start_processing()) {
    std::fprintf(stderr, "bench_plugin: the plug-in did not activate\n");
    return 1;
  }

  Feed feed;
  float* inputs[2] = {feed.in_left.data(), feed.in_right.data()};
  float* outputs[2] = {feed.out_left.data(), feed.out_right.data()};
  clap_audio_buffer_t in{inputs, nullptr, 2, 0, 0};
  clap_audio_buffer_t out{outputs, nullptr, 2, 0, 0};
  const clap_input_events_t in_events{nullptr, no_events, no_event};
  const clap_output_events_t out_events{nullptr, take_event};
  clap_process_t process{};
  process.frames_count = BLOCK;
  process.audio_inputs = &in;
  process.audio_outputs = &out;
  process.audio_inputs_count = 1;
  process.audio_outputs_count = 1;
  process.in_events = &in_events;
  process.out_events = &out_events;
  const clap_plugin_t* clap = plugin.clap();
  run("quenbury/" + setting, frames, [&] {
    feed.next();
    clap->process(clap, &process);
    process.steady_time += BLOCK;
  });
  plugin.stop_processing();
  plugin.deactivate();
  return 0;
}

// ---- Calf Crusher through lilv -----------------------------------------------------------

#if BENCH_LILV
constexpr const char* CALF_CRUSHER = "http://calf.sourceforge.net/plugins/Crusher";

struct UridTable {
  std::vector<std::string> uris;
  static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri) {
    auto& uris = static_cast<UridTable*>(handle)->uris;
    const auto found = std::find(uris.begin(), uris.end(), uri);
    if (found != uris.end()) return static_cast<LV2_URID>(found - uris.begin() + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
  }
};

// Calf's controls for comparable work.
std::vector<std::pair<const char*, float>> calf_controls(const std::string& setting) {
  if (setting == "gamma_smooth_symmetric") return {{"bits", 4.5f}, {"mode", 1.0f}, {"morph", 1.0f}};
  return {{"bits", 4.0f}, {"morph", 1.0f}};
}

int run_calf(const std::string& setting, std::uint64_t frames) {
  LilvWorld* world = lilv_world_new();
  lilv_world_load_all(world);
  LilvNode* uri = lilv_new_uri(world, CALF_CRUSHER);
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
  if (!plugin) {
    std::fprintf(stderr, "bench_plugin: no Calf Crusher among the LV2 plug-ins (package calf-plugins)\n");
    return 1;
  }
  UridTable table;
  LV2_URID_Map map{&table, UridTable::map};
  const LV2_Feature map_feature{LV2_URID__map, &map};
  const LV2_Feature* features[] = {&map_feature, nullptr};
  LilvInstance* instance = lilv_plugin_instantiate(plugin, bench::SAMPLE_RATE, features);
  if (!instance) {
    std::fprintf(stderr, "bench_plugin: Calf Crusher did not instantiate\n");
    return 1;
  }

  const std::uint32_t ports = lilv_plugin_get_num_ports(plugin);
  std::vector<float> minimum(ports), maximum(ports), values(ports);
  lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), values.data());
  for (float& v : values) v = std::isnan(v) ? 0.0f : v;
  LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
  LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
  LilvNode* atom = lilv_new_uri(world, LV2_ATOM__AtomPort);
  LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
  struct AtomBuffer {
    LV2_Atom_Sequence sequence;
    unsigned char room[4096];
  };
  std::vector<AtomBuffer> atoms(ports);
  std::vector<std::pair<std::uint32_t, bool>> atom_ports;  // port, input
  Feed feed;
  for (std::uint32_t p = 0; p < ports; ++p) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
    const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
    const bool is_input = lilv_port_is_a(plugin, port, input);
    if (lilv_port_is_a(plugin, port, audio)) {
      float* buffer = symbol == "in_l"    ? feed.in_left.data()
                      : symbol == "in_r"  ? feed.in_right.data()
                      : symbol == "out_l" ? feed.out_left.data()
                                          : feed.out_right.data();
      lilv_instance_connect_port(instance, p, buffer);
    } else if (lilv_port_is_a(plugin, port, control)) {
      for (const auto& [name, value] : calf_controls(setting)) {
        if (symbol == name) values[p] = value;
      }
      lilv_instance_connect_port(instance, p, &values[p]);
    } else if (lilv_port_is_a(plugin, port, atom)) {
      atom_ports.emplace_back(p, is_input);
      lilv_instance_connect_port(instance, p, &atoms[p]);
    } else {
      lilv_instance_connect_port(instance, p, nullptr);
    }
  }
  const LV2_URID sequence_type = UridTable::map(&table, LV2_ATOM__Sequence);
  const LV2_URID chunk_type = UridTable::map(&table, LV2_ATOM__Chunk);
  auto reset_atoms = [&] {
    for (const auto& [p, is_input] : atom_ports) {
      // An empty sequence in; a chunk of free room out, as the LV2 atom rules ask of a host.
      atoms[p].sequence.atom.type = is_input ? sequence_type : chunk_type;
      atoms[p].sequence.atom.size = is_input ? sizeof(LV2_Atom_Sequence_Body) : sizeof(AtomBuffer::room);
      atoms[p].sequence.body = {0, 0};
    }
  };
  lilv_instance_activate(instance);
  run("calf/" + setting, frames, [&] {
    feed.next();
    reset_atoms();
    lilv_instance_run(instance, BLOCK);
  });
  lilv_instance_deactivate(instance);
  lilv_instance_free(instance);
  for (LilvNode* node : {audio, control, atom, input, uri}) lilv_node_free(node);
  lilv_world_free(world);
  return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_plugin quenbury|calf|copy SETTING [FRAMES]\n");
    return 2;
  }
  const std::string host = argv[1];
  const std::string setting = argc > 2 ? argv[2] : "defaults";
  const std::uint64_t frames = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 96000 * 4;
  const bench::Values* values = setting_values(setting);
  if (!values) {
    std::fprintf(stderr, "bench_plugin: no setting %s\n", setting.c_str());
    return 2;
  }
  if (host == "quenbury") return run_quenbury(setting, *values, frames);
  if (host == "copy") {
    Feed feed;
    run("copy", frames, [&] {
      feed.next();
      std::copy(feed.in_left.begin(), feed.in_left.end(), feed.out_left.begin());
      std::copy(feed.in_right.begin(), feed.in_right.end(), feed.out_right.begin());
    });
    return 0;
  }
#if BENCH_LILV
  if (host == "calf") return run_calf(setting, frames);
#else
  if (host == "calf") {
    std::fprintf(stderr, "bench_plugin: built without lilv (package liblilv-dev)\n");
    return 1;
  }
#endif
  std::fprintf(stderr, "bench_plugin: no host %s\n", host.c_str());
  return 2;
}
