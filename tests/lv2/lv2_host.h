#pragma once
// A small LV2 host for tests, over lilv: the built quenbury.lv2 bundle loaded into a world of
// its own, instances with every port connected to buffers the test owns, URIDs, a log that
// records every line, and the plug-in's state interface called directly with any bytes.

#include <lilv/lilv.h>
#include <lv2/log/log.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillframe::test {

inline constexpr char LV2_PLUGIN_URI[] = "urn:quillframe:labs.ostrel.quenbury";
inline constexpr std::uint32_t CONTROL_COUNT = 10;
inline constexpr std::uint32_t FIRST_CONTROL_PORT = 4;

// URIDs in order of first use, from 1.
class UridMap {
 public:
  UridMap();
  LV2_URID map(const char* uri);
  const char* unmap(LV2_URID urid) const;
  LV2_URID_Map* map_feature() { return &map_; }
  LV2_URID_Unmap* unmap_feature() { return &unmap_; }

 private:
  std::vector<std::string> uris_;
  LV2_URID_Map map_;
  LV2_URID_Unmap unmap_;
};

class RecordingLog {
 public:
  RecordingLog();
  LV2_Log_Log* feature() { return &log_; }
  std::vector<std::string> lines;
  bool logged(const std::string& text) const;
  std::string text() const;

 private:
  LV2_Log_Log log_;
};

// The bundle in a world that knows nothing else.
class Lv2World {
 public:
  Lv2World();
  ~Lv2World();
  Lv2World(const Lv2World&) = delete;
  Lv2World& operator=(const Lv2World&) = delete;

  LilvWorld* world() const { return world_; }
  const LilvPlugin* plugin() const { return plugin_; }
  LilvNode* uri(const char* text) const { return lilv_new_uri(world_, text); }

 private:
  LilvWorld* world_;
  const LilvPlugin* plugin_ = nullptr;
};

struct HostFeatures {
  bool map = true;
  bool log = true;
};

// One instance with its audio and control buffers; frames up to MAX_FRAMES per run.
class Lv2Instance {
 public:
  static constexpr std::uint32_t MAX_FRAMES = 8192;

  Lv2Instance(const Lv2World& world, UridMap& urids, RecordingLog& log, double rate = 48000.0,
              HostFeatures features = {});
  ~Lv2Instance();
  Lv2Instance(const Lv2Instance&) = delete;
  Lv2Instance& operator=(const Lv2Instance&) = delete;

  bool ok() const { return instance_ != nullptr; }
  LilvInstance* lilv() const { return instance_; }

  // Connects the four audio ports to the buffers below and every control port to controls.
  void connect_all();
  void activate();
  void deactivate();
  void run(std::uint32_t frames);

  std::array<std::vector<float>, 2> in;
  std::array<std::vector<float>, 2> out;
  std::array<float, CONTROL_COUNT> controls{};

  // The state interface over memory: save gives the one stored value (with its type), restore
  // offers these bytes under the plug-in's state key with this type.
  struct Stored {
    std::vector<std::uint8_t> bytes;
    LV2_URID type = 0;
  };
  std::optional<Stored> save_state();
  LV2_State_Status restore_state(const std::vector<std::uint8_t>& bytes, LV2_URID type);

 private:
  UridMap& urids_;
  std::vector<LV2_Feature> features_;
  std::vector<const LV2_Feature*> feature_list_;
  LilvInstance* instance_ = nullptr;
  bool active_ = false;
};

// The default values of the control ports, as the bundle describes them.
std::array<float, CONTROL_COUNT> port_defaults(const Lv2World& world);

}  // namespace quillframe::test
