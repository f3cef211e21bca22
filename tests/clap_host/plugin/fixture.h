#pragma once
// What the plug-in's acceptance tests share: the loaded Quenbury.clap, one instance with its own
// host, the product's parameter table as the host sees it, state blobs built and read byte by
// byte, and playing a run of blocks through an instance.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clap_host/plugin.h"
#include "clap_host/plugin_library.h"
#include "clap_host/test_host.h"

namespace quillframe::test {

inline constexpr char PLUGIN_ID[] = "labs.ostrel.quenbury";
inline constexpr std::uint32_t PARAM_COUNT = 10;

struct ParamRow {
  clap_id id;
  const char* name;
  double min;
  double max;
  double def;
  bool discrete;
};

// The parameters in index order, as a host must see them.
inline constexpr std::array<ParamRow, PARAM_COUNT> PARAM_ROWS = {{
    {1, "Gain", 0, 20, 0, false},
    {2, "Auto Gain", 0, 1, 0, true},
    {3, "Gamma", -1, 1, 0, false},
    {4, "Bit Depth", 1, 16, 4, false},
    {5, "Smoothing", 0, 100, 0, false},
    {6, "Crush Mode", 0, 1, 0, true},
    {7, "Mix", 0, 100, 100, false},
    {8, "Stereo", 0, 2, 2, true},
    {9, "Decay", 1, 5000, 115, false},
    {10, "Detect", 0, 1, 1, true},
}};

// The entry of the built plug-in, loaded once per program.
const clap_plugin_entry_t& quenbury_entry();
const std::string& quenbury_path();

// One initialised instance over its own host, with the entry initialised for its lifetime; the
// entry is the loaded Quenbury.clap unless another (an in-process plug-in) is given.
class Session {
 public:
  explicit Session(HostOptions options = {}, const clap_plugin_entry_t& entry = quenbury_entry());
  TestHost host;
  EntryScope entry;
  std::unique_ptr<Plugin> plugin;

  Plugin* operator->() const { return plugin.get(); }
  Plugin& operator*() const { return *plugin; }
  // Activates at 48 kHz and starts processing.
  void start();
};

// State blobs.
struct ParamEntry {
  std::uint32_t id;
  float value;
};
using UiPair = std::pair<std::string, std::string>;

struct BlobParts {
  std::uint32_t version = 3;
  std::vector<ParamEntry> params;
  float zoom = 1.0f;
  std::vector<UiPair> ui;
};
std::vector<std::uint8_t> state_blob(const BlobParts& parts);
// The default values of all ten parameters, by id.
std::vector<ParamEntry> default_entries();
// Reads a version 3 blob exactly; nothing if it is not one.
std::optional<BlobParts> read_blob(const std::vector<std::uint8_t>& bytes);
bool same_bits(float a, float b);

// Playing blocks: each block's input continues the test signal; outputs are concatenated.
struct TimedValue {
  clap_id id;
  double value;
  std::uint32_t time;
};
struct BlockPlan {
  std::uint32_t frames;
  std::vector<TimedValue> events;
};
struct Played {
  std::vector<clap_process_status> statuses;
  std::array<std::vector<float>, 2> channels;
  bool guards_intact = true;
};
// A stereo signal with some level and offset in each channel.
float test_signal(std::uint32_t channel, std::uint64_t frame);
Played play(Plugin& plugin, const std::vector<BlockPlan>& blocks);
bool same_bits(const std::vector<float>& a, const std::vector<float>& b);

}  // namespace quillframe::test
