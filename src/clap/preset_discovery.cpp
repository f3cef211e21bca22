/*
 * Serves a host's preset indexer in two layers: a factory that describes and creates a provider,
 * and the provider that does the work. A provider first declares the file type and the preset
 * locations in init; later the host asks for the metadata of one location, and the presets found
 * there are reported through its receiver. The C callbacks find their C++ object through
 * provider_data or the factory's self pointer. A provider lives on the heap until its destroy
 * callback, and it refers to the record, the descriptor and the indexer, which must all outlive
 * it.
 */
#include "clap/preset_discovery.h"

#include <cstring>
#include <filesystem>
#include <optional>

#include "clap/preset_locations.h"

namespace quillframe {
namespace {

constexpr char FILE_EXTENSION[] = "preset";

// The receiver's calls, each skipped when the host left it out.
class Receiver {
 public:
  // Keeps a reference, so the callbacks are given the host's own receiver pointer; the wrapper
  // lasts for one metadata call.
  explicit Receiver(const clap_abi::PresetMetadataReceiver& receiver) : r_(receiver) {}

  void error(int os_error, const std::string& message) const {
    if (r_.on_error) r_.on_error(&r_, os_error, message.c_str());
  }
  // Unlike the optional calls below, a missing begin_preset counts as a refusal, since no preset
  // can be described without it.
  bool begin(const std::string& name, const char* load_key) const {
    return r_.begin_preset && r_.begin_preset(&r_, name.c_str(), load_key);
  }
  void plugin(const char* id) const {
    const clap_abi::UniversalPluginId universal{"clap", id};
    if (r_.add_plugin_id) r_.add_plugin_id(&r_, &universal);
  }
  void creator(const std::string& name) const {
    if (r_.add_creator) r_.add_creator(&r_, name.c_str());
  }
  void description(const std::string& text) const {
    if (r_.set_description) r_.set_description(&r_, text.c_str());
  }
  void modified(std::int64_t seconds) const {
    // A time of zero or less is not sent. The first time, that of creation, is passed as unknown;
    // the second is the modification time.
    if (r_.set_timestamps && seconds > 0) {
      r_.set_timestamps(&r_, clap_abi::TIMESTAMP_UNKNOWN, static_cast<clap_abi::Timestamp>(seconds));
    }
  }
  void collection(const std::string& name) const {
    if (r_.add_extra_info) r_.add_extra_info(&r_, "collection", name.c_str());
  }

 private:
  const clap_abi::PresetMetadataReceiver& r_;
};

// The collection a place shows as: its factory group or its user folder.
std::optional<std::string> collection_of(const std::optional<Place>& place) {
  if (!place) return std::nullopt;
  if (const auto* factory = std::get_if<Place::Factory>(&place->where)) return factory->group;
  return std::get<Place::User>(place->where).folder;
}

class Provider {
 public:
  Provider(const ProductRecord& record, const clap_abi::PresetProviderDescriptor& descriptor,
           const clap_abi::PresetIndexer* indexer)
      : record_(record), indexer_(indexer), plugin_id_(record.id) {
    // Points at the descriptor inside PresetDiscovery, not at a copy.
    table_.desc = &descriptor;
    table_.provider_data = this;
    table_.init = [](const clap_abi::PresetProvider* p) noexcept { return of(p) && of(p)->init(); };
    // For a table that is not ours, of gives null, and deleting null does nothing.
    table_.destroy = [](const clap_abi::PresetProvider* p) noexcept { delete of(p); };
    table_.get_metadata = [](const clap_abi::PresetProvider* p, clap_abi::LocationKind kind, const char* location,
                             const clap_abi::PresetMetadataReceiver* receiver) noexcept {
      return of(p) && receiver && of(p)->metadata(kind, location, Receiver(*receiver));
    };
    table_.get_extension = [](const clap_abi::PresetProvider*, const char*) noexcept -> const void* { return nullptr; };
    if (record.preset_folder) user_root_ = record.preset_folder();
    // Stored as a member so that the pointer handed to the indexer in init stays valid as long as
    // the provider; the same holds for the three names below.
    if (user_root_) user_root_text_ = user_root_->string();
    factory_name_ = std::string(record.name) + " factory presets";
    user_name_ = std::string(record.name) + " user presets";
    filetype_name_ = std::string(record.name) + " preset";
  }

  const clap_abi::PresetProvider* clap() const { return &table_; }

 private:
  static Provider* of(const clap_abi::PresetProvider* provider) {
    if (!provider || !provider->provider_data) return nullptr;
    auto* self = static_cast<Provider*>(provider->provider_data);
    // The address must be that of the provider's own table, so a copy of the table with the same
    // provider_data is refused.
    return &self->table_ == provider ? self : nullptr;
  }

  bool init() noexcept {
    // Both callbacks are checked before either is used, so a failed init has declared nothing.
    if (!indexer_ || !indexer_->declare_filetype || !indexer_->declare_location) return false;
    const clap_abi::PresetFiletype filetype{filetype_name_.c_str(), nullptr, FILE_EXTENSION};
    indexer_->declare_filetype(indexer_, &filetype);
    // The location is declared only when there are presets in it. Its path is null because they
    // are inside the plug-in.
    if (!record_.factory_presets.empty()) {
      const clap_abi::PresetLocation factory{clap_abi::PRESET_IS_FACTORY_CONTENT, factory_name_.c_str(),
                                             clap_abi::LOCATION_PLUGIN, nullptr};
      indexer_->declare_location(indexer_, &factory);
    }
    if (user_root_) {
      const clap_abi::PresetLocation user{clap_abi::PRESET_IS_USER_CONTENT, user_name_.c_str(),
                                          clap_abi::LOCATION_FILE, user_root_text_.c_str()};
      indexer_->declare_location(indexer_, &user);
    }
    return true;
  }

  bool metadata(clap_abi::LocationKind kind, const char* location, const Receiver& receiver) noexcept {
    // Lookups and string building may throw, and this method is noexcept. A standard exception is
    // passed to the receiver as an error text and the call fails.
    try {
      if (kind == clap_abi::LOCATION_PLUGIN) return factory_metadata(receiver);
      if (kind == clap_abi::LOCATION_FILE) return file_metadata(location, receiver);
      receiver.error(0, "unknown location kind " + std::to_string(kind));
      return false;
    } catch (const std::exception& error) {
      receiver.error(0, error.what());
      return false;
    }
  }

  bool factory_metadata(const Receiver& receiver) const {
    for (const FactoryPreset& factory : record_.factory_presets) {
      const std::string key = factory_load_key(factory);
      // The fresh key is looked up again, so the metadata reported belongs to the preset this key
      // leads to.
      PresetLookup lookup = factory_preset_by_key(record_, key.c_str());
      if (!lookup.found) {
        receiver.error(lookup.os_error, lookup.error);
        // One unreadable preset is reported as an error and the rest are still listed.
        continue;
      }
      // A receiver that wants no more ends the loop, which is not a failure: the method still
      // returns true. The vendor stands as creator of the factory presets.
      if (!report(*lookup.found, key.c_str(), std::string(record_.vendor), receiver)) break;
    }
    return true;
  }

  bool file_metadata(const char* path, const Receiver& receiver) const {
    PresetLookup lookup = preset_file(record_, path, user_root_);
    if (!lookup.found) {
      receiver.error(lookup.os_error, lookup.error);
      return false;
    }
    // A file holds one preset, so it needs no load key, and the answer about further presets is
    // ignored. Without an author the creator is empty and is not sent.
    report(*lookup.found, nullptr, lookup.found->preset.author.value_or(""), receiver);
    return true;
  }

  // False when the receiver asks for no more presets.
  bool report(const LocatedPreset& located, const char* load_key, const std::string& creator,
              const Receiver& receiver) const {
    // Must come first: the calls after it describe the preset begun here.
    if (!receiver.begin(located.preset.name, load_key)) return false;
    receiver.plugin(plugin_id_.c_str());
    if (!creator.empty()) receiver.creator(creator);
    if (located.preset.comment) receiver.description(*located.preset.comment);
    if (const std::optional<std::string> collection = collection_of(located.place)) receiver.collection(*collection);
    receiver.modified(located.modified);
    return true;
  }

  // The host holds this member's address and of compares against it, so a Provider must stay where
  // it was allocated.
  clap_abi::PresetProvider table_{};
  const ProductRecord& record_;
  const clap_abi::PresetIndexer* indexer_;
  std::string plugin_id_;
  std::optional<std::filesystem::path> user_root_;
  std::string user_root_text_;
  std::string factory_name_;
  std::string user_name_;
  std::string filetype_name_;
};

}  // namespace

PresetDiscovery::PresetDiscovery(const ProductRecord& record)
    : record_(record),
      id_(std::string(record.id) + ".presets"),
      name_(std::string(record.name) + " presets"),
      vendor_(record.vendor) {
  // These pointers lead into the member strings set above, so the strings must not change while a
  // host can see the descriptor.
  descriptor_ = {clap_abi::VERSION, id_.c_str(), name_.c_str(), vendor_.c_str()};
  factory_.self = this;
  factory_.table.count = [](const clap_abi::PresetDiscoveryFactory* f) noexcept { return of(f) ? 1u : 0u; };
  factory_.table.get_descriptor = [](const clap_abi::PresetDiscoveryFactory* f,
                                     std::uint32_t index) noexcept -> const clap_abi::PresetProviderDescriptor* {
    const PresetDiscovery* self = of(f);
    return self && index == 0 ? &self->descriptor_ : nullptr;
  };
  factory_.table.create = [](const clap_abi::PresetDiscoveryFactory* f, const clap_abi::PresetIndexer* indexer,
                             const char* provider_id) noexcept -> const clap_abi::PresetProvider* {
    const PresetDiscovery* self = of(f);
    // The provider id is compared by content, so the host may pass its own copy of the text.
    if (!self || !indexer || !provider_id || self->id_ != provider_id) return nullptr;
    // Allocation, the folder lookup and the name strings can throw; the host then gets null. On
    // success it owns the provider and ends it through destroy.
    try {
      return (new Provider(self->record_, self->descriptor_, indexer))->clap();
    } catch (...) {
      return nullptr;
    }
  };
}

bool PresetDiscovery::offered(const ProductRecord& record) {
  // Tests only that a folder function exists. It is called when a provider is created, and without
  // a folder that provider declares no user location.
  return !record.factory_presets.empty() || record.preset_folder != nullptr;
}

const PresetDiscovery* PresetDiscovery::of(const clap_abi::PresetDiscoveryFactory* factory) {
  if (!factory) return nullptr;
  // Valid only for a table that sits inside a Factory, as the one from factory() does; for another
  // table the cast would read past its end.
  return reinterpret_cast<const Factory*>(factory)->self;
}

bool is_preset_discovery_id(const char* id) {
  return id && (std::strcmp(id, clap_abi::PRESET_DISCOVERY_FACTORY_ID) == 0 ||
                std::strcmp(id, clap_abi::PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0);
}

}  // namespace quillframe
