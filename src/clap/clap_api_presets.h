#pragma once
// Preset discovery (a factory of providers that tell a host's browser where the presets are and
// what each one is) and "clap.preset-load" (the host asks an instance to load one of them).
// Declared from the published 1.2.2 ABI; the second id of each is the earlier draft's, which
// hosts of that time still ask for.

#include "clap/clap_api.h"

namespace quillframe::clap_abi {

inline constexpr char PRESET_DISCOVERY_FACTORY_ID[] = "clap.preset-discovery-factory/2";
inline constexpr char PRESET_DISCOVERY_FACTORY_ID_COMPAT[] = "clap.preset-discovery-factory/draft-2";
inline constexpr char EXT_PRESET_LOAD[] = "clap.preset-load/2";
inline constexpr char EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";

using LocationKind = uint32_t;
enum : LocationKind {
  LOCATION_FILE = 0,    // a path on the file system: a folder or one file
  LOCATION_PLUGIN = 1,  // inside the plug-in itself; the location is null
};

using PresetFlags = uint32_t;
enum : PresetFlags {
  PRESET_IS_FACTORY_CONTENT = 1u << 0,
  PRESET_IS_USER_CONTENT = 1u << 1,
  PRESET_IS_DEMO_CONTENT = 1u << 2,
  PRESET_IS_FAVORITE = 1u << 3,
};

// Seconds since the Unix epoch; 0 when unknown.
using Timestamp = uint64_t;
inline constexpr Timestamp TIMESTAMP_UNKNOWN = 0;

extern "C" {
struct UniversalPluginId {
  const char* abi;  // "clap"
  const char* id;
};

struct PresetMetadataReceiver {
  void* receiver_data;
  void(CLAP_ABI* on_error)(const PresetMetadataReceiver* receiver, int32_t os_error, const char* message);
  // Starts each preset; false asks the provider to stop calling the receiver.
  bool(CLAP_ABI* begin_preset)(const PresetMetadataReceiver* receiver, const char* name, const char* load_key);
  void(CLAP_ABI* add_plugin_id)(const PresetMetadataReceiver* receiver, const UniversalPluginId* plugin_id);
  void(CLAP_ABI* set_soundpack_id)(const PresetMetadataReceiver* receiver, const char* soundpack_id);
  void(CLAP_ABI* set_flags)(const PresetMetadataReceiver* receiver, PresetFlags flags);
  void(CLAP_ABI* add_creator)(const PresetMetadataReceiver* receiver, const char* creator);
  void(CLAP_ABI* set_description)(const PresetMetadataReceiver* receiver, const char* description);
  void(CLAP_ABI* set_timestamps)(const PresetMetadataReceiver* receiver, Timestamp creation, Timestamp modification);
  void(CLAP_ABI* add_feature)(const PresetMetadataReceiver* receiver, const char* feature);
  void(CLAP_ABI* add_extra_info)(const PresetMetadataReceiver* receiver, const char* key, const char* value);
};

struct PresetFiletype {
  const char* name;
  const char* description;     // may be null
  const char* file_extension;  // without the point; empty or null matches every file
};

struct PresetLocation {
  PresetFlags flags;
  const char* name;
  LocationKind kind;
  const char* location;  // null for LOCATION_PLUGIN
};

struct PresetSoundpack {
  PresetFlags flags;
  const char* id;
  const char* name;
  const char* description;
  const char* homepage_url;
  const char* vendor;
  const char* image_path;
  Timestamp release_timestamp;
};

struct PresetProviderDescriptor {
  clap_version_t clap_version;
  const char* id;
  const char* name;
  const char* vendor;  // may be null
};

struct PresetProvider {
  const PresetProviderDescriptor* desc;
  void* provider_data;
  bool(CLAP_ABI* init)(const PresetProvider* provider);
  void(CLAP_ABI* destroy)(const PresetProvider* provider);
  bool(CLAP_ABI* get_metadata)(const PresetProvider* provider, LocationKind kind, const char* location,
                               const PresetMetadataReceiver* receiver);
  const void*(CLAP_ABI* get_extension)(const PresetProvider* provider, const char* extension_id);
};

struct PresetIndexer {
  clap_version_t clap_version;
  const char* name;
  const char* vendor;   // may be null
  const char* url;      // may be null
  const char* version;  // may be null
  void* indexer_data;
  bool(CLAP_ABI* declare_filetype)(const PresetIndexer* indexer, const PresetFiletype* filetype);
  bool(CLAP_ABI* declare_location)(const PresetIndexer* indexer, const PresetLocation* location);
  bool(CLAP_ABI* declare_soundpack)(const PresetIndexer* indexer, const PresetSoundpack* soundpack);
  const void*(CLAP_ABI* get_extension)(const PresetIndexer* indexer, const char* extension_id);
};

// Every call may come from any thread.
struct PresetDiscoveryFactory {
  uint32_t(CLAP_ABI* count)(const PresetDiscoveryFactory* factory);
  const PresetProviderDescriptor*(CLAP_ABI* get_descriptor)(const PresetDiscoveryFactory* factory, uint32_t index);
  const PresetProvider*(CLAP_ABI* create)(const PresetDiscoveryFactory* factory, const PresetIndexer* indexer,
                                          const char* provider_id);
};

struct PluginPresetLoad {
  bool(CLAP_ABI* from_location)(const clap_plugin_t* plugin, LocationKind kind, const char* location,
                                const char* load_key);
};

struct HostPresetLoad {
  void(CLAP_ABI* on_error)(const clap_host_t* host, LocationKind kind, const char* location, const char* load_key,
                           int32_t os_error, const char* message);
  void(CLAP_ABI* loaded)(const clap_host_t* host, LocationKind kind, const char* location, const char* load_key);
};
}

}  // namespace quillframe::clap_abi
