// A host state from a project file, as a host hands it over: any bytes are loaded into an
// in-process instance through "clap.state" and either refused or taken; what is taken saves, and
// the saved bytes load and save again to the same bytes, with every parameter finite and in its
// range. The decoder alone stays checked too: what it accepts names only known parameters and
// carries a zoom step.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <variant>
#include <vector>

#include "clap/adapter.h"
#include "clap/param_ids.h"
#include "clap/state_blob.h"
#include "host/zoom.h"
#include "quenbury/params.h"
#include "quenbury/plugin.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// A host that offers nothing and ignores every request: the plug-in must cope on its own.
const clap_host_t HOST = {
    CLAP_VERSION_INIT, nullptr, "fuzz", "quenbury", "", "1",
    [](const clap_host_t*, const char*) -> const void* { return nullptr; },
    [](const clap_host_t*) {},
    [](const clap_host_t*) {},
    [](const clap_host_t*) {},
};

struct Instance {
  const clap_plugin_t* plugin = nullptr;
  const clap_plugin_state_t* state = nullptr;
  const clap_plugin_params_t* params = nullptr;
};

// One instance for the whole run, as a host keeps one while it loads project after project.
const Instance& instance() {
  static const Instance made = [] {
    const clap_plugin_entry_t& entry = quillframe::Clap<quenbury::QuenburyPlugin>::ENTRY;
    if (!entry.init("")) fault("the entry does not initialise");
    const auto* factory = static_cast<const clap_plugin_factory_t*>(entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (!factory) fault("no plug-in factory");
    Instance i;
    i.plugin = factory->create_plugin(factory, &HOST, quenbury::PLUGIN_ID.data());
    if (!i.plugin || !i.plugin->init(i.plugin)) fault("no instance");
    i.state = static_cast<const clap_plugin_state_t*>(i.plugin->get_extension(i.plugin, CLAP_EXT_STATE));
    i.params = static_cast<const clap_plugin_params_t*>(i.plugin->get_extension(i.plugin, CLAP_EXT_PARAMS));
    if (!i.state || !i.params) fault("no state or params extension");
    return i;
  }();
  return made;
}

struct In {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
  clap_istream_t stream{this, [](const clap_istream_t* s, void* buffer, std::uint64_t size) -> std::int64_t {
                          auto* self = static_cast<In*>(s->ctx);
                          const std::size_t given = std::min<std::uint64_t>(size, self->bytes.size() - self->at);
                          if (given > 0) std::memcpy(buffer, self->bytes.data() + self->at, given);
                          self->at += given;
                          return static_cast<std::int64_t>(given);
                        }};
};

struct Out {
  std::vector<std::uint8_t> bytes;
  clap_ostream_t stream{this, [](const clap_ostream_t* s, const void* buffer, std::uint64_t size) -> std::int64_t {
                          auto* self = static_cast<Out*>(s->ctx);
                          const auto* from = static_cast<const std::uint8_t*>(buffer);
                          self->bytes.insert(self->bytes.end(), from, from + size);
                          return static_cast<std::int64_t>(size);
                        }};
};

bool load(const Instance& i, std::span<const std::uint8_t> bytes) {
  In in{bytes};
  return i.state->load(i.plugin, &in.stream);
}

std::vector<std::uint8_t> save(const Instance& i) {
  Out out;
  if (!i.state->save(i.plugin, &out.stream)) fault("a taken state does not save");
  return std::move(out.bytes);
}

void check_values(const Instance& i) {
  for (std::uint32_t index = 0; index < i.params->count(i.plugin); ++index) {
    clap_param_info_t info{};
    double value = 0;
    if (!i.params->get_info(i.plugin, index, &info) || !i.params->get_value(i.plugin, info.id, &value)) {
      fault("a parameter without info or value");
    }
    if (!std::isfinite(value) || value < info.min_value || value > info.max_value) fault("a value outside its range");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const quillframe::ParamIds ids = quillframe::ParamIds::make(quenbury::PARAMS).value();
  auto decoded = quillframe::decode_state(std::span(data, size), ids);
  if (auto* state = std::get_if<quillframe::DecodedState>(&decoded)) {
    for (const auto& [index, value] : state->values)
      if (index >= quenbury::PARAMS.size()) std::abort();
    if (state->zoom && quillframe::nearest_zoom(*state->zoom) != *state->zoom) std::abort();
  }

  const Instance& i = instance();
  if (!load(i, std::span(data, size))) return 0;
  check_values(i);
  const std::vector<std::uint8_t> saved = save(i);
  if (!load(i, saved)) fault("a saved state does not load");
  check_values(i);
  if (save(i) != saved) fault("a saved state saves differently once loaded");
  return 0;
}
