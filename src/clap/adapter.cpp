/*
 * Implements the plug-in entry and the factory for a single product. The first `init` builds the
 * descriptor and, where offered, preset discovery; the matching last `deinit` destroys them. In
 * between, a host gets the factory table by id, and the table's callbacks lead back to the core
 * that owns it. One mutex guards this state, and exceptions are turned into false or null before
 * they reach the C caller.
 */
#include "clap/adapter.h"

#include <cstring>

#include "clap/instance.h"

namespace quillframe {

bool EntryCore::init(const char*) noexcept {
  try {
    std::lock_guard lock(mutex_);
    if (count_ == 0) {
      descriptor_ = std::make_unique<Descriptor>(record_());
      if (PresetDiscovery::offered(record_())) discovery_ = std::make_unique<PresetDiscovery>(record_());
      factory_.core = this;
      // Captureless lambdas convert to the plain function pointers the table needs, so each one
      // finds its core through the factory pointer it is passed.
      factory_.table.get_plugin_count = [](const clap_plugin_factory_t* f) noexcept {
        auto* core = of(f);
        return core ? core->plugin_count() : 0u;
      };
      factory_.table.get_plugin_descriptor = [](const clap_plugin_factory_t* f,
                                                std::uint32_t index) noexcept {
        auto* core = of(f);
        return core ? core->plugin_descriptor(index) : nullptr;
      };
      factory_.table.create_plugin = [](const clap_plugin_factory_t* f, const clap_host_t* host,
                                        const char* id) noexcept {
        auto* core = of(f);
        return core ? core->create_plugin(host, id) : nullptr;
      };
    }
    // Raised only once everything above has succeeded: if building throws on the first call, the
    // count stays 0 and the next `init` builds again.
    ++count_;
    return true;
  } catch (...) {
    return false;
  }
}

void EntryCore::deinit() noexcept {
  std::lock_guard lock(mutex_);
  // An extra `deinit` is ignored; decrementing the unsigned count from 0 would wrap it.
  if (count_ == 0) return;
  if (--count_ == 0) {
    descriptor_.reset();
    discovery_.reset();
  }
}

const void* EntryCore::get_factory(const char* factory_id) noexcept {
  if (!factory_id) return nullptr;
  std::lock_guard lock(mutex_);
  if (count_ == 0) return nullptr;
  if (std::strcmp(factory_id, CLAP_PLUGIN_FACTORY_ID) == 0) return &factory_.table;
  if (is_preset_discovery_id(factory_id) && discovery_) return discovery_->factory();
  return nullptr;
}

EntryCore* EntryCore::of(const clap_plugin_factory_t* factory) {
  if (!factory) return nullptr;
  // The table is the first member of Factory.
  return reinterpret_cast<const Factory*>(factory)->core;
}

std::uint32_t EntryCore::plugin_count() noexcept {
  std::lock_guard lock(mutex_);
  return descriptor_ ? 1 : 0;  // none after the last deinit, when there is no descriptor to give
}

const clap_plugin_descriptor_t* EntryCore::plugin_descriptor(std::uint32_t index) noexcept {
  std::lock_guard lock(mutex_);
  if (index != 0 || !descriptor_) return nullptr;
  return descriptor_->get();
}

const clap_plugin_t* EntryCore::create_plugin(const clap_host_t* host,
                                              const char* plugin_id) noexcept {
  try {
    std::lock_guard lock(mutex_);
    if (!host || !plugin_id || !descriptor_) return nullptr;
    if (std::strcmp(plugin_id, descriptor_->get()->id) != 0) return nullptr;
    // The lock is held throughout creation, so a concurrent `deinit` can't destroy the descriptor
    // meanwhile. The mutex is not recursive: code run from here must not call back into this
    // core's locking methods.
    return Instance::create(record_(), host, descriptor_->get());
  } catch (...) {
    return nullptr;
  }
}

std::optional<SharedCell<EditorState>> editor_of(const clap_plugin_t* plugin) {
  Instance* instance = Instance::from(plugin);
  // `main()` is tested before it is dereferenced, so an instance without one yields nothing.
  if (!instance || !instance->main()) return std::nullopt;
  return instance->main()->editor;
}

}  // namespace quillframe
