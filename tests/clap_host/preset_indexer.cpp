/*
 * Fills in the two C function tables a host hands to a preset provider and turns each call into
 * entries in plain vectors that tests can inspect. Each constructor stores the object's own
 * address in the table's data pointer, and the captureless lambdas use it to get back to the C++
 * object. Strings are copied during the call. On the receiver, begin_preset opens an entry and the
 * later metadata calls fill the newest one, so their order decides which preset they describe.
 */
#include "clap_host/preset_indexer.h"

namespace quillframe::test {
namespace {

std::string text(const char* s) { return s ? s : "(null)"; }
// Keeps a null pointer apart from an empty string, for fields where leaving the value out has a
// meaning of its own.
std::optional<std::string> maybe(const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; }

}  // namespace

PresetIndexer::PresetIndexer() {
  indexer_ = {};
  indexer_.clap_version = {1, 2, 2};
  indexer_.name = "quillframe test indexer";
  indexer_.indexer_data = this;
  indexer_.declare_filetype = [](const clap_abi::PresetIndexer* i, const clap_abi::PresetFiletype* t) {
    if (!t) return false;
    static_cast<PresetIndexer*>(i->indexer_data)
        ->filetypes.push_back({text(t->name), maybe(t->description), text(t->file_extension)});
    return true;
  };
  indexer_.declare_location = [](const clap_abi::PresetIndexer* i, const clap_abi::PresetLocation* l) {
    if (!l) return false;
    static_cast<PresetIndexer*>(i->indexer_data)
        ->locations.push_back({l->flags, text(l->name), l->kind, maybe(l->location)});
    return true;
  };
  // Counts the call without reading the soundpack, so a null one counts too.
  indexer_.declare_soundpack = [](const clap_abi::PresetIndexer* i, const clap_abi::PresetSoundpack*) {
    ++static_cast<PresetIndexer*>(i->indexer_data)->soundpacks;
    return true;
  };
  indexer_.get_extension = [](const clap_abi::PresetIndexer*, const char*) -> const void* { return nullptr; };
}

ReceivedPreset* MetadataReceiver::current() {
  if (presets.empty()) {
    ++calls_outside_a_preset;
    return nullptr;
  }
  // The pointer holds only until the next begin_preset, which can reallocate the vector, so
  // callers use it at once.
  return &presets.back();
}

MetadataReceiver::MetadataReceiver() {
  receiver_ = {};
  receiver_.receiver_data = this;
  // Errors are kept apart from presets and may arrive before any begin_preset without being
  // counted as misplaced.
  receiver_.on_error = [](const clap_abi::PresetMetadataReceiver* r, std::int32_t os_error, const char* message) {
    of(r).errors.push_back({os_error, text(message)});
  };
  receiver_.begin_preset = [](const clap_abi::PresetMetadataReceiver* r, const char* name, const char* key) {
    MetadataReceiver& self = of(r);
    // With stop_after at 2, the third begin_preset answers false and presets stays at two entries;
    // with 0 the very first is refused. Unset means no limit.
    if (self.stop_after && self.presets.size() >= *self.stop_after) return false;
    self.presets.push_back({});
    self.presets.back().name = text(name);
    self.presets.back().load_key = maybe(key);
    return true;
  };
  receiver_.add_plugin_id = [](const clap_abi::PresetMetadataReceiver* r, const clap_abi::UniversalPluginId* id) {
    // current() runs before the null check on id, so a misplaced call is counted even when its id
    // is null.
    if (ReceivedPreset* p = of(r).current(); p && id) p->plugin_ids.emplace_back(text(id->abi), text(id->id));
  };
  receiver_.set_soundpack_id = [](const clap_abi::PresetMetadataReceiver* r, const char* id) {
    // Soundpack ids share the extra list with add_extra_info, under the key "soundpack", in order
    // of arrival.
    if (ReceivedPreset* p = of(r).current()) p->extra.emplace_back("soundpack", text(id));
  };
  receiver_.set_flags = [](const clap_abi::PresetMetadataReceiver* r, std::uint32_t flags) {
    // A repeated call overwrites the earlier flags, and the optional tells flags of 0 from flags
    // never sent.
    if (ReceivedPreset* p = of(r).current()) p->flags = flags;
  };
  receiver_.add_creator = [](const clap_abi::PresetMetadataReceiver* r, const char* creator) {
    if (ReceivedPreset* p = of(r).current()) p->creators.push_back(text(creator));
  };
  receiver_.set_description = [](const clap_abi::PresetMetadataReceiver* r, const char* description) {
    if (ReceivedPreset* p = of(r).current()) p->description = text(description);
  };
  receiver_.set_timestamps = [](const clap_abi::PresetMetadataReceiver* r, clap_abi::Timestamp created,
                                clap_abi::Timestamp modified) {
    if (ReceivedPreset* p = of(r).current()) p->timestamps = std::pair{created, modified};
  };
  receiver_.add_feature = [](const clap_abi::PresetMetadataReceiver* r, const char* feature) {
    if (ReceivedPreset* p = of(r).current()) p->features.push_back(text(feature));
  };
  receiver_.add_extra_info = [](const clap_abi::PresetMetadataReceiver* r, const char* key, const char* value) {
    if (ReceivedPreset* p = of(r).current()) p->extra.emplace_back(text(key), text(value));
  };
}

}  // namespace quillframe::test
