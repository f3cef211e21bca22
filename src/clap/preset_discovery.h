#pragma once
// PresetDiscovery: the entry's preset-discovery factory and its one provider, which tells a
// host's browser about the product's presets: the preset file type, the factory presets inside
// the plug-in and the user's preset folder, and each preset's metadata, read as the editor's
// browser reads it. Built with the entry's descriptor and dropped with it.

#include <string>

#include "clap/clap_api_presets.h"
#include "clap/product.h"

namespace quillframe {

// The factory's id, or the earlier draft's.
bool is_preset_discovery_id(const char* id);

class PresetDiscovery {
 public:
  explicit PresetDiscovery(const ProductRecord& record);
  PresetDiscovery(const PresetDiscovery&) = delete;
  PresetDiscovery& operator=(const PresetDiscovery&) = delete;

  // Whether the product has presets a host could list.
  static bool offered(const ProductRecord& record);
  const clap_abi::PresetDiscoveryFactory* factory() const { return &factory_.table; }

 private:
  struct Factory {
    clap_abi::PresetDiscoveryFactory table;  // first, so that the table's address is the Factory's
    const PresetDiscovery* self;
  };
  static const PresetDiscovery* of(const clap_abi::PresetDiscoveryFactory* factory);

  const ProductRecord& record_;
  std::string id_;
  std::string name_;
  std::string vendor_;
  clap_abi::PresetProviderDescriptor descriptor_{};
  Factory factory_{};
};

}  // namespace quillframe
