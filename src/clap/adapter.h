#pragma once
// The entry and plug-in factory of one product, and the generic adapter `Clap<P>` whose ENTRY
// a product exports as `clap_entry`.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "base/shared_cell.h"
#include "clap/clap_api.h"
#include "clap/descriptor.h"
#include "clap/preset_discovery.h"
#include "clap/product.h"

namespace quillframe {

// The entry's state: a count of successful inits, and the descriptor while the count is above
// zero. init, deinit and get_factory take the entry's one lock.
class EntryCore {
 public:
  explicit constexpr EntryCore(const ProductRecord& (*record)()) : record_(record) {}
  EntryCore(const EntryCore&) = delete;
  EntryCore& operator=(const EntryCore&) = delete;

  bool init(const char* plugin_path) noexcept;
  void deinit() noexcept;
  const void* get_factory(const char* factory_id) noexcept;

  std::uint32_t plugin_count() noexcept;
  const clap_plugin_descriptor_t* plugin_descriptor(std::uint32_t index) noexcept;
  const clap_plugin_t* create_plugin(const clap_host_t* host, const char* plugin_id) noexcept;

 private:
  struct Factory {
    clap_plugin_factory_t table;
    EntryCore* core;
  };
  static EntryCore* of(const clap_plugin_factory_t* factory);

  const ProductRecord& (*record_)();
  std::mutex mutex_;
  std::uint32_t count_ = 0;
  std::unique_ptr<Descriptor> descriptor_;
  Factory factory_{};
  std::unique_ptr<PresetDiscovery> discovery_;  // while initialised, for a product with presets
};

class EditorState;

// The editor state of an initialised instance made by an adapter in this program (in-process
// hosts and tests reach the editor through it); nothing for any other pointer.
std::optional<SharedCell<EditorState>> editor_of(const clap_plugin_t* plugin);

template <QuillframePlugin P>
struct Clap {
  static inline EntryCore core{&P::record};

  static constexpr clap_plugin_entry_t ENTRY = {
      clap_abi::VERSION,
      [](const char* path) noexcept { return core.init(path); },
      []() noexcept { core.deinit(); },
      [](const char* id) noexcept { return core.get_factory(id); },
  };

  static std::optional<SharedCell<EditorState>> editor(const clap_plugin_t* plugin) {
    return editor_of(plugin);
  }
};

}  // namespace quillframe
