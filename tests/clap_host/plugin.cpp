/*
 * Drives a CLAP plug-in through its C function tables as a host would, turning out-parameters and
 * bool results into optionals. EntryScope brackets the use of a library with init and deinit.
 * Inside that scope Plugin::create makes an instance, ties it to the test host and, if asked,
 * initialises it. The life-cycle methods forward without checking their order, so the caller must
 * follow CLAP's: init, activate, start_processing, process, and then back down.
 */
#include "clap_host/plugin.h"

#include "clap_host/memory_streams.h"

namespace quillframe::test {

EntryScope::EntryScope(const clap_plugin_entry_t& entry, const std::string& path)
    : entry_(entry), ok_(entry.init && entry.init(path.c_str())) {}

EntryScope::~EntryScope() {
  // deinit pairs with a successful init; after a failed or absent init it is not called.
  if (ok_) entry_.deinit();
}

const clap_plugin_factory_t* EntryScope::factory() const {
  return static_cast<const clap_plugin_factory_t*>(entry_.get_factory(CLAP_PLUGIN_FACTORY_ID));
}

Result<std::unique_ptr<Plugin>> Plugin::create(const clap_plugin_factory_t& factory, TestHost& host,
                                               const char* plugin_id, bool initialise) {
  const clap_plugin_t* plugin = factory.create_plugin(&factory, host.clap(), plugin_id);
  if (!plugin) return fail("the factory created no plug-in");
  // Attached before init runs, so the host already knows the plug-in if it calls back during init.
  host.attach(plugin);
  std::unique_ptr<Plugin> instance(new Plugin(plugin, host));
  // instance owns the plug-in by now, so a failed init still destroys and detaches it on return.
  // With initialise false the caller gets the plug-in before init and must call it.
  if (initialise && !instance->init()) return fail("the plug-in's init failed: " + host.log_text());
  return instance;
}

Plugin::~Plugin() {
  plugin_->destroy(plugin_);
  // The host stays attached while destroy runs. The comparison matters when two plug-ins share a
  // host: if B was created after A, destroying A must leave B attached.
  if (host_.plugin() == plugin_) host_.attach(nullptr);
}

bool Plugin::init() { return plugin_->init(plugin_); }

bool Plugin::activate(double sample_rate, std::uint32_t min_frames, std::uint32_t max_frames) {
  return plugin_->activate(plugin_, sample_rate, min_frames, max_frames);
}

void Plugin::deactivate() { plugin_->deactivate(plugin_); }
bool Plugin::start_processing() { return plugin_->start_processing(plugin_); }
void Plugin::stop_processing() { plugin_->stop_processing(plugin_); }
void Plugin::reset() { plugin_->reset(plugin_); }

clap_process_status Plugin::process(AudioBlock& block, const InputEvents& in, OutputEvents& out) {
  const clap_process_t call = block.process(in.clap(), out.clap());
  return plugin_->process(plugin_, &call);
}

void Plugin::flush(const InputEvents& in, OutputEvents& out) { params()->flush(plugin_, in.clap(), out.clap()); }

std::uint32_t Plugin::param_count() const { return params()->count(plugin_); }

std::optional<clap_param_info_t> Plugin::info(std::uint32_t index) const {
  clap_param_info_t info{};
  if (!params()->get_info(plugin_, index, &info)) return std::nullopt;
  return info;
}

std::optional<double> Plugin::value(clap_id id) const {
  double value = 0;
  if (!params()->get_value(plugin_, id, &value)) return std::nullopt;
  return value;
}

std::vector<std::optional<double>> Plugin::values() const {
  std::vector<std::optional<double>> values;
  for (std::uint32_t i = 0; i < param_count(); ++i) {
    const auto found = info(i);
    // A parameter whose info fails still takes a place as an empty entry, so element i belongs to
    // parameter index i.
    values.push_back(found ? value(found->id) : std::nullopt);
  }
  return values;
}

std::optional<std::string> Plugin::text(clap_id id, double value, std::uint32_t capacity) const {
  // For a capacity of 8 the buffer has 9 bytes, and byte 8 must still hold the fill afterwards.
  // Filling the rest the same way makes a missing terminator show, since no zero is there
  // beforehand.
  std::vector<char> buffer(capacity + 1, '\x7f');  // one byte past the capacity stays untouched
  if (!params()->value_to_text(plugin_, id, value, buffer.data(), capacity)) return std::nullopt;
  // Misbehaviour comes back as a marker text and not as an empty optional, which is kept for a
  // refusal by the plug-in. A comparison with the expected text then fails and shows the cause.
  if (buffer[capacity] != '\x7f') return "<wrote past the capacity>";
  for (std::uint32_t i = 0; i < capacity; ++i)
    if (buffer[i] == '\0') return std::string(buffer.data(), i);
  return "<not terminated>";
}

std::optional<double> Plugin::parse(clap_id id, const char* text) const {
  double value = 0;
  if (!params()->text_to_value(plugin_, id, text, &value)) return std::nullopt;
  return value;
}

std::optional<std::vector<std::uint8_t>> Plugin::save() const {
  // The stream's default chunk has no practical limit, so each write is taken whole; short counts
  // and faults need a stream set up by the test.
  MemoryOutStream stream;
  if (!state()->save(plugin_, stream.clap())) return std::nullopt;
  return stream.bytes;
}

bool Plugin::load(std::span<const std::uint8_t> bytes) const {
  // The stream owns a copy of the bytes, and it lasts just for this call.
  MemoryInStream stream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  return state()->load(plugin_, stream.clap());
}

}  // namespace quillframe::test
