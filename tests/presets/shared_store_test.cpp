// SharedStore forwards to its one store and refuses at once, instead of waiting, while the
// store is in use.

#include "presets/shared_store.h"

#include <gtest/gtest.h>

#include <map>

namespace quillframe {
namespace {

// A store in memory that, while writing, calls back into the shared handle it is used by.
class MemoryStore final : public PresetStore {
 public:
  // Keyed by the name alone. The folder of a path is ignored, so presets with the same name in two
  // folders would share one entry.
  std::map<std::string, std::string> files;
  // Not owned. While it is null, write only stores the text.
  SharedStore* reentry = nullptr;
  // Empty until write has called back, which lets a test tell a refused call from one that never
  // happened.
  std::optional<Status> inner_write;
  std::optional<std::string> inner_read;
  std::optional<std::string> inner_problem;
  std::vector<Folder> inner_tree;

  std::vector<Folder> tree() const override {
    Folder top;
    for (const auto& [name, text] : files) top.presets.push_back(name);
    return {top};
  }
  std::optional<std::string> read(const PresetPath& path) const override {
    const auto found = files.find(path.name);
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
  Status write(const PresetPath& path, std::string_view text) override {
    // These calls arrive while the outer write is still running on the same thread. A handle that
    // waited for the store to become free would therefore hang here.
    if (reentry) {
      inner_read = reentry->read(path);
      inner_problem = reentry->problem();
      inner_tree = reentry->tree();
      inner_write = reentry->write(path, text);
    }
    files[path.name] = text;
    return {};
  }
  // erase gives the number of entries removed, so removing a missing preset is a failure.
  Status remove(const PresetPath& path) override { return files.erase(path.name) ? Status() : fail("no"); }
  Status add_folder(std::string_view) override { return {}; }
  Status rename_folder(std::string_view, std::string_view) override { return {}; }
  Status remove_folder(std::string_view) override { return {}; }
  Status rename(const PresetPath&, std::string_view) override { return {}; }
  Status move_to(const PresetPath&, const std::optional<std::string>&) override { return {}; }
};

TEST(SharedStore, ForwardsAndSharesOneStore) {
  auto owned = std::make_unique<MemoryStore>();
  // Taken before the ownership moves into the handle; it stays valid as long as one of the two
  // handles lives.
  MemoryStore* memory = owned.get();
  SharedStore store(std::move(owned));
  SharedStore other = store.share();
  EXPECT_EQ(store.owners(), 2);
  ASSERT_TRUE(store.write({"Pad", std::nullopt}, "x"));
  EXPECT_EQ(other.read({"Pad", std::nullopt}), "x");
  EXPECT_TRUE(other.exists({"Pad", std::nullopt}));
  EXPECT_EQ(other.tree().front().presets, (std::vector<std::string>{"Pad"}));
  EXPECT_FALSE(store.problem());
  EXPECT_EQ(memory->files.size(), 1u);
}

TEST(SharedStore, UseWhileInUseIsRefusedAtOnce) {
  auto owned = std::make_unique<MemoryStore>();
  MemoryStore* memory = owned.get();
  SharedStore store(std::move(owned));
  SharedStore other = store.share();
  // The call back goes through the second handle, so being in use has to be a state of the shared
  // store and not of one handle.
  memory->reentry = &other;
  // The outer write must succeed although the calls made inside it are refused.
  ASSERT_TRUE(store.write({"Pad", std::nullopt}, "x"));
  ASSERT_TRUE(memory->inner_write);
  EXPECT_EQ(memory->inner_write->error(), "the preset store is busy");
  // A refused read looks the same as a missing preset; only problem() tells them apart.
  EXPECT_FALSE(memory->inner_read);
  EXPECT_EQ(memory->inner_problem, "the preset store is busy");
  EXPECT_EQ(memory->inner_tree, std::vector<Folder>{Folder{}}) << "a look while writing sees an empty tree";
  // Without this the last write would call back into the store again.
  memory->reentry = nullptr;
  EXPECT_TRUE(other.write({"Lead", std::nullopt}, "y"));  // free again afterwards
}

}  // namespace
}  // namespace quillframe
