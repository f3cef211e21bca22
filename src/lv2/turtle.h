#pragma once
// The bundle's description, written from the product's record at build time: the manifest, the
// plug-in with its ports and its editor, and the factory presets as LV2 presets.

#include <filesystem>
#include <string>

#include "base/result.h"
#include "clap/product.h"

namespace quillframe::lv2 {

inline constexpr char MANIFEST_FILE[] = "manifest.ttl";
inline constexpr char PRESETS_FILE[] = "presets.ttl";
// The plug-in's description: the slug and ".ttl".
std::string description_file(const ProductRecord& record);

std::string manifest_ttl(const ProductRecord& record);
std::string plugin_ttl(const ProductRecord& record);
std::string presets_ttl(const ProductRecord& record);

// Writes the three files into the bundle folder, which must exist.
Status write_bundle_description(const ProductRecord& record, const std::filesystem::path& bundle);

}  // namespace quillframe::lv2
