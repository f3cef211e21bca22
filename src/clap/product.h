#pragma once
// What a product plugs into the CLAP adapter: its constant record. Everything else (the entry,
// the factory, the extensions, threads and states) lives in the adapter.

#include <concepts>
#include <filesystem>
#include <optional>
#include <memory>
#include <span>
#include <string_view>

#include "clap/remote_page.h"
#include "editor/factory_preset.h"

namespace quillframe {

class Engine;
class EngineLink;
class EditorState;
class PresetStore;
struct ParamSpec;
struct Raster;

struct ProductRecord {
  std::string_view id;  // the CLAP plug-in id; also prefixes diagnostic lines
  std::string_view vendor;
  std::string_view name;
  std::string_view version;
  std::string_view slug;  // lower-case product key
  std::span<const std::string_view> features;
  std::span<const ParamSpec> params;
  // Builds the audio engine at activation, on the main thread.
  std::unique_ptr<Engine> (*make_engine)(float sample_rate);
  // The editor definition: builds the product's editor state over the editor end of the bridge.
  EditorState (*editor)(std::unique_ptr<EngineLink> link);
  // The user's preset store, opened when an instance is created; null when there is none.
  std::unique_ptr<PresetStore> (*preset_store)() = nullptr;
  // The user's preset folder (where the store keeps its files), for a host's preset browser;
  // nothing when it is not known.
  std::optional<std::filesystem::path> (*preset_folder)() = nullptr;
  // Compiled-in presets, stepped before the user's own.
  std::span<const FactoryPreset> factory_presets;
  // The pages a host's controller maps its knobs to; none: the extension is not offered.
  std::span<const RemotePage> remote_pages;
  std::string_view badge;  // "v{version} {build stamp}", drawn on the faceplate
  const Raster* faceplate = nullptr;  // the faceplate images the editor window draws from
};

// A product type: `P::record()` gives its constant record.
template <class P>
concept QuillframePlugin = requires {
  { P::record() } -> std::same_as<const ProductRecord&>;
};

}  // namespace quillframe
