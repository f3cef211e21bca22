/*
 * Plays the host's part for the tests, with lilv doing the loading. A world reads the one bundle
 * and looks up the plug-in, and an instance is made from it with a list of features that point
 * into the URID map and the log, so both must outlive the instance. Ports are connected to memory
 * inside the instance object and must be connected before the first run; after that, changing a
 * buffer or control value is enough. Saving and restoring state bypass lilv and call the plug-in's
 * own interface with callbacks that work on memory.
 */
#include "lv2/lv2_host.h"

#include <lv2/atom/atom.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "clap_host/audio_counting.h"

namespace quillframe::test {

// Both structures carry the address of this object into C callbacks, so it must stay where it was
// built for as long as a plug-in uses them.
UridMap::UridMap() {
  map_ = {this, [](LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*>(handle)->map(uri); }};
  unmap_ = {this, [](LV2_URID_Unmap_Handle handle, LV2_URID urid) {
              return static_cast<UridMap*>(handle)->unmap(urid);
            }};
}

// The number is the position in the list plus one, because 0 is LV2's mark for failure. The first
// URI gets 1, a second one 2, and the first asked again is still 1. Numbers from two different
// maps must not be mixed.
LV2_URID UridMap::map(const char* uri) {
  if (!uri) return 0;
  for (std::size_t i = 0; i < uris_.size(); ++i)
    if (uris_[i] == uri) return static_cast<LV2_URID>(i + 1);
  uris_.emplace_back(uri);
  return static_cast<LV2_URID>(uris_.size());
}

const char* UridMap::unmap(LV2_URID urid) const {
  return urid >= 1 && urid <= uris_.size() ? uris_[urid - 1].c_str() : nullptr;
}

namespace {

int record_line(LV2_Log_Handle handle, LV2_URID, const char* format, va_list args) {
  CountingPause pause;  // the host's own bookkeeping
  char line[1024];
  // A longer text is cut to 1023 characters, while the length returned is that of the full text,
  // as with printf.
  const int length = std::vsnprintf(line, sizeof line, format, args);
  static_cast<RecordingLog*>(handle)->lines.emplace_back(line);
  return length;
}

// The variadic entry only packs its arguments, so both ways of logging end in record_line and
// record alike.
int record_formatted(LV2_Log_Handle handle, LV2_URID type, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = record_line(handle, type, format, args);
  va_end(args);
  return length;
}

}  // namespace

RecordingLog::RecordingLog() {
  log_.handle = this;
  log_.printf = record_formatted;
  log_.vprintf = record_line;
}

// Looks at one recorded call at a time, so a text that was logged in two calls is not found.
bool RecordingLog::logged(const std::string& text) const {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Nothing is put between the entries. An empty log gives an empty string, which a test can compare
// with directly.
std::string RecordingLog::text() const {
  std::string all;
  for (const std::string& line : lines) all += line;
  return all;
}

// The slash after the path matters: lilv expects a bundle URI to end in one. If the plug-in is not
// found, plugin_ is null. It belongs to the world and is not freed on its own.
Lv2World::Lv2World() : world_(lilv_world_new()) {
  LilvNode* bundle = lilv_new_file_uri(world_, nullptr, QUENBURY_LV2_BUNDLE "/");
  lilv_world_load_bundle(world_, bundle);
  lilv_node_free(bundle);
  LilvNode* uri = lilv_new_uri(world_, LV2_PLUGIN_URI);
  plugin_ = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
  lilv_node_free(uri);
}

Lv2World::~Lv2World() { lilv_world_free(world_); }

Lv2Instance::Lv2Instance(const Lv2World& world, UridMap& urids, RecordingLog& log, double rate,
                         HostFeatures features)
    : urids_(urids) {
  // The buffers get their full size now and are not resized here later, so the addresses handed
  // over by connect_all stay good for runs of any length up to MAX_FRAMES.
  for (auto& buffer : in) buffer.assign(MAX_FRAMES, 0.0f);
  for (auto& buffer : out) buffer.assign(MAX_FRAMES, 0.0f);
  controls = port_defaults(world);
  if (features.map) {
    features_.push_back({LV2_URID__map, urids.map_feature()});
    features_.push_back({LV2_URID__unmap, urids.unmap_feature()});
  }
  if (features.log) features_.push_back({LV2_LOG__log, log.feature()});
  // Pointers are taken only once features_ is complete; a push_back after this could move its
  // elements and leave the list pointing at freed memory.
  for (const LV2_Feature& feature : features_) feature_list_.push_back(&feature);
  feature_list_.push_back(nullptr);
  if (world.plugin()) instance_ = lilv_plugin_instantiate(world.plugin(), rate, feature_list_.data());
}

// LV2 wants an activated instance to be deactivated before it is freed, hence the flag. An
// instance that was never made needs neither.
Lv2Instance::~Lv2Instance() {
  if (!instance_) return;
  if (active_) lilv_instance_deactivate(instance_);
  lilv_instance_free(instance_);
}

// Ports 0 and 1 are the inputs, 2 and 3 the outputs. The control ports point at the elements of
// controls, so assigning the whole array keeps the connection and the next run reads the new
// values.
void Lv2Instance::connect_all() {
  lilv_instance_connect_port(instance_, 0, in[0].data());
  lilv_instance_connect_port(instance_, 1, in[1].data());
  lilv_instance_connect_port(instance_, 2, out[0].data());
  lilv_instance_connect_port(instance_, 3, out[1].data());
  for (std::uint32_t i = 0; i < CONTROL_COUNT; ++i)
    lilv_instance_connect_port(instance_, FIRST_CONTROL_PORT + i, &controls[i]);
}

void Lv2Instance::activate() {
  lilv_instance_activate(instance_);
  active_ = true;
}

void Lv2Instance::deactivate() {
  lilv_instance_deactivate(instance_);
  active_ = false;
}

void Lv2Instance::run(std::uint32_t frames) { lilv_instance_run(instance_, frames); }

namespace {

const LV2_State_Interface* state_interface(LilvInstance* instance) {
  return static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
}

// Holds one value; if the plug-in stored a second, it would replace the first.
struct StoreTarget {
  std::optional<Lv2Instance::Stored> stored;
};

// Only borrows the bytes, which must stay alive until restore has returned.
struct RetrieveSource {
  LV2_URID key;
  const std::vector<std::uint8_t>* bytes;
  LV2_URID type;
};

}  // namespace

// Empty in three cases: there is no state interface, saving failed, or it succeeded without
// storing anything.
std::optional<Lv2Instance::Stored> Lv2Instance::save_state() {
  const auto* state = state_interface(instance_);
  if (!state || !state->save) return std::nullopt;
  StoreTarget target;
  auto store = [](LV2_State_Handle handle, std::uint32_t, const void* value, std::size_t size, std::uint32_t type,
                  std::uint32_t) -> LV2_State_Status {
    auto& target = *static_cast<StoreTarget*>(handle);
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    // The value is the plug-in's and need not outlast the callback, so it is copied here.
    target.stored = Stored{std::vector<std::uint8_t>(bytes, bytes + size), type};
    return LV2_STATE_SUCCESS;
  };
  if (state->save(lilv_instance_get_handle(instance_), store, &target, LV2_STATE_IS_POD, nullptr) !=
      LV2_STATE_SUCCESS)
    return std::nullopt;
  return target.stored;
}

LV2_State_Status Lv2Instance::restore_state(const std::vector<std::uint8_t>& bytes, LV2_URID type) {
  const auto* state = state_interface(instance_);
  if (!state || !state->restore) return LV2_STATE_ERR_NO_FEATURE;
  // The key goes through the map that the instance was given, so it has the same number as when
  // the plug-in maps that URI itself.
  RetrieveSource source{urids_.map((std::string(LV2_PLUGIN_URI) + "#state").c_str()), &bytes, type};
  auto retrieve = [](LV2_State_Handle handle, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                     std::uint32_t* flags) -> const void* {
    auto& source = *static_cast<RetrieveSource*>(handle);
    if (key != source.key) return nullptr;
    *size = source.bytes->size();
    *type = source.type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return source.bytes->data();
  };
  return state->restore(lilv_instance_get_handle(instance_), retrieve, &source, 0, nullptr);
}

// The bounds check keeps a bundle with too few ports from reading past the end; the remaining
// defaults stay 0.
std::array<float, CONTROL_COUNT> port_defaults(const Lv2World& world) {
  std::array<float, CONTROL_COUNT> defaults{};
  if (!world.plugin()) return defaults;
  std::vector<float> all(lilv_plugin_get_num_ports(world.plugin()), 0.0f);
  lilv_plugin_get_port_ranges_float(world.plugin(), nullptr, nullptr, all.data());
  for (std::uint32_t i = 0; i < CONTROL_COUNT && FIRST_CONTROL_PORT + i < all.size(); ++i)
    defaults[i] = all[FIRST_CONTROL_PORT + i];
  return defaults;
}

}  // namespace quillframe::test
