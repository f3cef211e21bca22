#pragma once
// A host's preset indexer: it takes a provider's declarations (file types, locations) and
// receives each preset's metadata, recording everything it was told, as a host crawling a
// plug-in's presets for its browser would.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clap/clap_api_presets.h"

namespace quillframe::test {

struct DeclaredFiletype {
  std::string name;
  std::optional<std::string> description;
  std::string extension;
};

struct DeclaredLocation {
  std::uint32_t flags;
  std::string name;
  std::uint32_t kind;
  std::optional<std::string> location;
};

struct ReceivedPreset {
  std::string name;
  std::optional<std::string> load_key;
  std::vector<std::pair<std::string, std::string>> plugin_ids;  // (abi, id)
  std::vector<std::string> creators;
  std::optional<std::string> description;
  std::optional<std::uint32_t> flags;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> timestamps;  // (creation, modification)
  std::vector<std::string> features;
  std::vector<std::pair<std::string, std::string>> extra;
};

struct ReceivedError {
  std::int32_t os_error;
  std::string message;
};

class PresetIndexer {
 public:
  PresetIndexer();
  PresetIndexer(const PresetIndexer&) = delete;
  PresetIndexer& operator=(const PresetIndexer&) = delete;

  const clap_abi::PresetIndexer* clap() const { return &indexer_; }

  std::vector<DeclaredFiletype> filetypes;
  std::vector<DeclaredLocation> locations;
  std::uint32_t soundpacks = 0;

 private:
  clap_abi::PresetIndexer indexer_;
};

// Receives the metadata of one get_metadata call.
class MetadataReceiver {
 public:
  MetadataReceiver();
  MetadataReceiver(const MetadataReceiver&) = delete;
  MetadataReceiver& operator=(const MetadataReceiver&) = delete;

  const clap_abi::PresetMetadataReceiver* clap() const { return &receiver_; }

  std::vector<ReceivedPreset> presets;
  std::vector<ReceivedError> errors;
  std::uint32_t calls_outside_a_preset = 0;  // metadata sent before any begin_preset
  std::optional<std::size_t> stop_after;     // begin_preset answers false once this many began

 private:
  static MetadataReceiver& of(const clap_abi::PresetMetadataReceiver* r) {
    return *static_cast<MetadataReceiver*>(r->receiver_data);
  }
  // The preset being described, or null (counted) when none began.
  ReceivedPreset* current();
  clap_abi::PresetMetadataReceiver receiver_;
};

}  // namespace quillframe::test
