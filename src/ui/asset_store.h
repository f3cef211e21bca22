#pragma once
// The per-thread asset store: bytes of named images by name, the names rasters asked for but did
// not find (each once, in order of first request), and a generation that changes with the content.
// Nothing in the product adds assets; every product raster is embedded.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillframe {

using AssetBytes = std::shared_ptr<const std::vector<unsigned char>>;

class AssetStore {
 public:
  // Null when the store has no asset of that name.
  AssetBytes find(std::string_view name) const;
  // Adds or replaces an asset; the generation changes.
  void insert(std::string name, std::vector<unsigned char> bytes);
  // Records a missing name once.
  void want(std::string_view name);

  std::span<const std::string> wanted() const { return wanted_; }
  std::uint64_t generation() const { return generation_; }

 private:
  std::map<std::string, AssetBytes, std::less<>> assets_;
  std::set<std::string, std::less<>> wanted_names_;
  std::vector<std::string> wanted_;
  std::uint64_t generation_ = 0;
};

// This thread's store, made on first use.
AssetStore& asset_store();

}  // namespace quillframe
