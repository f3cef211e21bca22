#pragma once
// SharedStore: one preset store shared by several owners on the main thread (the preset session,
// the browser, dialogs). Looking (tree, read, read_text, exists, problem) may overlap with other looks;
// every other operation needs the store to itself. Nobody waits: an operation that finds the
// store in use fails at once with STORE_BUSY (a look gives nothing).

#include <memory>

#include "presets/preset_store.h"

namespace quillframe {

inline constexpr std::string_view STORE_BUSY = "the preset store is busy";

class SharedStore final : public PresetStore {
 public:
  explicit SharedStore(std::unique_ptr<PresetStore> store);

  // Another handle to the same store.
  SharedStore share() const { return SharedStore(box_); }
  long owners() const { return box_.use_count(); }

  std::vector<Folder> tree() const override;
  std::optional<std::string> read(const PresetPath& path) const override;
  Result<std::string> read_text(const PresetPath& path) const override;
  Status write(const PresetPath& path, std::string_view text) override;
  Status remove(const PresetPath& path) override;
  Status add_folder(std::string_view name) override;
  Status rename_folder(std::string_view old_name, std::string_view new_name) override;
  Status remove_folder(std::string_view name) override;
  std::optional<std::string> problem() const override;
  bool exists(const PresetPath& path) const override;
  Status rename(const PresetPath& path, std::string_view new_name) override;
  Status move_to(const PresetPath& path, const std::optional<std::string>& folder) override;
  Result<std::string> create_folder() override;

 private:
  struct Box {
    std::unique_ptr<PresetStore> store;
    int readers = 0;
    bool writing = false;
  };
  class Reading;
  class Writing;

  explicit SharedStore(std::shared_ptr<Box> box) : box_(std::move(box)) {}

  std::shared_ptr<Box> box_;
};

}  // namespace quillframe
