/*
 * Keeps image bytes behind shared pointers, so a caller that holds a result of find() keeps its
 * bytes when insert() replaces the asset.
 */
#include "ui/asset_store.h"

namespace quillframe {

AssetBytes AssetStore::find(std::string_view name) const {
  const auto found = assets_.find(name);
  return found == assets_.end() ? nullptr : found->second;
}

void AssetStore::insert(std::string name, std::vector<unsigned char> bytes) {
  assets_.insert_or_assign(std::move(name),
                           std::make_shared<const std::vector<unsigned char>>(std::move(bytes)));
  ++generation_;
}

// A name stays listed even after insert() supplies it.
void AssetStore::want(std::string_view name) {
  if (wanted_names_.contains(name)) return;
  wanted_names_.emplace(name);
  wanted_.emplace_back(name);
}

AssetStore& asset_store() {
  thread_local AssetStore store;
  return store;
}

}  // namespace quillframe
