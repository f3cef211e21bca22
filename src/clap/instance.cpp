/*
 * Puts an Instance behind CLAP's table of C callbacks. The trampolines recover the Instance from
 * plugin_data; main-thread calls then pass main_side, and audio calls pass audio_side, which must
 * acquire the Processor first. init builds the main-thread and shared state, activate moves the
 * Link from main_ into a new Processor and publishes that through an atomic pointer, and
 * deactivate brings the Link back. The editor's state is compared with a saved mark to decide when
 * the host must be told of a change.
 */
#include "clap/instance.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "base/diagnostic.h"
#include "bridge/engine.h"
#include "clap/extensions.h"
#include "clap/gui_window.h"
#include "clap/instance_editor.h"
#include "model/param.h"
#include "presets/preset_store.h"

namespace quillframe {

// The plug-in's own callbacks. Every one checks its pointer first and never lets an exception
// out.
struct InstanceTrampolines {
  static bool init(const clap_plugin_t* plugin) noexcept {
    auto* self = Instance::from(plugin);
    if (!self) return false;
    try {
      return self->init();
    } catch (const std::exception& error) {
      self->reporter().refuse("init", error.what());
      return false;
    }
  }

  static void destroy(const clap_plugin_t* plugin) noexcept {
    // Uses from and not main_side, which returns null for an uninitialised instance; that one must
    // be deleted too.
    auto* self = Instance::from(plugin);
    if (!self) return;
    try {
      // main() is null when init never succeeded.
      if (self->main() && self->main()->window) {
        self->reporter().misuse("destroy", "the editor was still open (the host forgot gui.destroy); closing it");
        close_window(*self);
      }
      self->deactivate();
    } catch (...) {
    }
    // Stands after the catch, so an exception while closing does not keep the instance alive.
    delete self;
  }

  static bool activate(const clap_plugin_t* plugin, double sample_rate, std::uint32_t,
                       std::uint32_t) noexcept {
    auto* self = Instance::main_side(plugin, "activate");
    if (!self) return false;
    try {
      return self->activate(sample_rate);
    } catch (const std::exception& error) {
      self->reporter().refuse("activate", error.what());
      return false;
    }
  }

  static void deactivate(const clap_plugin_t* plugin) noexcept {
    auto* self = Instance::main_side(plugin, "deactivate");
    if (!self) return;
    // The member deactivate returns silently when there is no Processor, so the host's mistake has
    // to be reported here.
    if (!self->active()) {
      self->reporter().misuse("deactivate", "the instance is not active");
      return;
    }
    try {
      self->deactivate();
    } catch (...) {
    }
  }

  static Instance::AudioUse audio_side(const clap_plugin_t* plugin) noexcept {
    auto* self = Instance::from(plugin);
    return self ? self->audio_side() : Instance::AudioUse(nullptr);
  }

  static bool start_processing(const clap_plugin_t* plugin) noexcept {
    if (!audio_side(plugin)) return false;
    // The flag only tells flush_if_editor_changed and mark_dirty_if_changed whether blocks are
    // running; no other data depends on it, so relaxed order is enough.
    Instance::from(plugin)->shared()->processing.store(true, std::memory_order_relaxed);
    return true;
  }

  static void stop_processing(const clap_plugin_t* plugin) noexcept {
    if (!audio_side(plugin)) return;
    Instance::from(plugin)->shared()->processing.store(false, std::memory_order_relaxed);
  }

  static void reset(const clap_plugin_t* plugin) noexcept {
    // Declared in the condition, the AudioUse lives until reset has returned.
    if (auto processor = audio_side(plugin)) processor->reset();
  }

  static clap_process_status process(const clap_plugin_t* plugin,
                                     const clap_process_t* block) noexcept {
    auto processor = audio_side(plugin);
    if (!processor) return CLAP_PROCESS_ERROR;
    auto& reporter = Instance::from(plugin)->reporter();
    // A null port array is accepted when its count is 0, as from a host that passes no audio
    // inputs. The event lists are required even for a block without events.
    if (!block || !block->in_events || !block->out_events ||
        (block->audio_inputs_count > 0 && !block->audio_inputs) ||
        (block->audio_outputs_count > 0 && !block->audio_outputs)) {
      reporter.refuse_audio(AudioRefusal::NullArgument);
      return CLAP_PROCESS_ERROR;
    }
    return processor->process(*block, reporter);
  }

  static const void* get_extension(const clap_plugin_t* plugin, const char* id) noexcept {
    // No initialised or thread check applies here: CLAP lets a host ask for extensions from any
    // thread.
    auto* self = Instance::from(plugin);
    if (!self || !id) return nullptr;
    return self->extension(id);
  }

  static void on_main_thread(const clap_plugin_t*) noexcept {}
};

// The caller gets a pointer into the new Instance, which owns itself until the destroy callback
// deletes it.
const clap_plugin_t* Instance::create(const ProductRecord& record, const clap_host_t* host,
                                      const clap_plugin_descriptor_t* descriptor) {
  auto* self = new Instance(record, host, descriptor);
  return &self->plugin_;
}

Instance::Instance(const ProductRecord& record, const clap_host_t* host,
                   const clap_plugin_descriptor_t* descriptor)
    : record_(record), host_(host), reporter_(host, record.id) {
  plugin_.desc = descriptor;
  plugin_.plugin_data = this;
  plugin_.init = InstanceTrampolines::init;
  plugin_.destroy = InstanceTrampolines::destroy;
  plugin_.activate = InstanceTrampolines::activate;
  plugin_.deactivate = InstanceTrampolines::deactivate;
  plugin_.start_processing = InstanceTrampolines::start_processing;
  plugin_.stop_processing = InstanceTrampolines::stop_processing;
  plugin_.reset = InstanceTrampolines::reset;
  plugin_.process = InstanceTrampolines::process;
  plugin_.get_extension = InstanceTrampolines::get_extension;
  plugin_.on_main_thread = InstanceTrampolines::on_main_thread;
}

Instance::~Instance() = default;

Instance* Instance::from(const clap_plugin_t* plugin) noexcept {
  if (!plugin || !plugin->plugin_data) return nullptr;
  auto* self = static_cast<Instance*>(plugin->plugin_data);
  // A copy of the struct made elsewhere carries the same plugin_data but sits at another address,
  // so it is turned away.
  return &self->plugin_ == plugin ? self : nullptr;
}

Instance::AudioUse Instance::audio_side() noexcept {
  Processor* processor = this->processor();
  if (!processor) {
    reporter_.refuse_audio(AudioRefusal::NotActive);
    return AudioUse(nullptr);
  }
  // Acquired before the thread check, so an overlapping call is refused whichever thread it comes
  // from.
  if (!processor->acquire()) {
    reporter_.refuse_audio(AudioRefusal::Overlapping);
    return AudioUse(nullptr);
  }
  // Reported only: the Processor is handed out all the same.
  if (!services_.on_audio_thread()) reporter_.refuse_audio(AudioRefusal::WrongThread);
  return AudioUse(processor);
}

Instance* Instance::main_side(const clap_plugin_t* plugin, std::string_view call) {
  Instance* self = from(plugin);
  if (!self) return nullptr;
  // Checked before the thread because init fills services_; until then there is no host thread
  // check to ask.
  if (!self->initialised()) {
    self->reporter_.misuse(call, "the instance is not initialised");
    return nullptr;
  }
  if (!self->services_.on_main_thread()) {
    self->reporter_.misuse(call, "must be called on the main thread");
    return nullptr;
  }
  return self;
}

bool Instance::init() {
  if (initialised()) {
    reporter_.misuse("init", "the instance is already initialised");
    return false;
  }
  // Connected before anything below can fail, so those refusals can reach the host's log.
  reporter_.connect();
  services_ = HostServices::query(host_);

  auto ids = ParamIds::make(record_.params);
  if (!ids) {
    write_diagnostic(record_.id, ids.error());
    reporter_.refuse("init", "invalid parameter table (details on stderr)");
    return false;
  }
  // Lives on the heap, so moving the unique_ptr into shared_ later leaves the object main_ was
  // built with at the same address.
  auto shared = std::make_unique<Shared>(std::move(ids.value()));

  InstanceEditor built = instance_editor(record_);
  // Without a store (no home folder) the editor works without presets.
  if (std::unique_ptr<PresetStore> store = record_.preset_store ? record_.preset_store() : nullptr) {
    built.editor.set_presets(std::move(store), record_.factory_presets);
  }
  built.editor.control_menus().host_offers = services_.context_menu != nullptr;

  // The Link starts out here, which is the inactive state that activate expects.
  main_ = std::make_unique<MainThread>(MainThread{
      .window = nullptr,
      .link = Link(std::move(built.engine)),
      .shared = *shared,
      .editor = SharedCell<EditorState>::make(std::move(built.editor)),
      .timer = std::nullopt,
      .zoom = 1.0f,
      .saved = SavedStateMark{},
      .scale = std::nullopt,
      .watched_fd = std::nullopt,
  });
  shared_ = std::move(shared);
  // Needs main_ in place, as borrow_editor gives nothing without it. The mark taken here keeps a
  // fresh instance from being reported as changed.
  forget_changes();
  return true;
}

bool Instance::activate(double sample_rate) {
  // An empty link means a Processor already holds it.
  if (!main_->link) {
    reporter_.refuse("activate", "activated twice");
    return false;
  }
  // The engine runs at the rate as a 32-bit float, which must still be finite and above zero;
  // the range is checked before the conversion, which is undefined past the float range.
  const bool fits = std::isfinite(sample_rate) && sample_rate > 0 &&
                    sample_rate <= std::numeric_limits<float>::max();
  // Tested again after the conversion because a tiny rate can vanish: 1e-50 passes the range check
  // but becomes 0 as a float. A rate of 1e39 fails the range check and takes the 0 directly, so
  // one test refuses both.
  const float rate = fits ? static_cast<float>(sample_rate) : 0.0f;
  if (!(rate > 0)) {
    reporter_.refuse("activate", "the sample rate must be a finite number above zero");
    return false;
  }
  // Made before the Link is moved, so if this throws the instance is still inactive and can be
  // activated later.
  auto engine = record_.make_engine(rate);
  processor_owner_ = std::make_unique<Processor>(std::move(engine), std::move(*main_->link),
                                                 *shared_, record_.params);
  // Moving from the Link leaves the optional engaged; without the reset a second activate would
  // not be noticed.
  main_->link.reset();
  // Stored last and with release order, so a thread that loads the pointer with acquire order sees
  // a finished Processor.
  processor_.store(processor_owner_.get(), std::memory_order_release);
  return true;
}

void Instance::deactivate() {
  if (!processor_owner_) return;
  // Withdrawn before the Link is taken out, so a new audio call finds null and is refused as not
  // active.
  processor_.store(nullptr, std::memory_order_release);
  // Back in main_, the Link is ready for the next activate.
  main_->link.emplace(std::move(*processor_owner_).take_link());
  processor_owner_.reset();
}

// Empty before init and while the editor is already borrowed; callers then skip their work instead
// of waiting.
std::optional<SharedCell<EditorState>::Borrow> Instance::borrow_editor() {
  if (!main_) return std::nullopt;
  return main_->editor.try_borrow();
}

void Instance::pump_editor() {
  if (auto editor = borrow_editor()) (*editor)->pump();
}

void Instance::flush_if_editor_changed() {
  bool changed = false;
  // take_changed runs only under a successful borrow, so a change is not used up while the editor
  // is busy.
  if (auto editor = borrow_editor()) changed = (*editor)->take_changed();
  // The host is called only after the editor is released: it may call straight back.
  if (changed && !shared_->processing.load(std::memory_order_relaxed)) services_.request_flush();
}

void Instance::mark_dirty_if_changed() {
  bool dirty = false;
  {
    auto editor = borrow_editor();
    // During an open gesture the mark stays as it was, so a drag is compared as a whole once it
    // has ended, not at each step.
    if (!editor || (*editor)->model().any_gesture_open()) return;
    SavedStateMark now{(*editor)->own_events(), (*editor)->ui_state(), main_->zoom};
    SavedStateMark& saved = main_->saved;
    // Own events count only while the host is not processing, but the mark moves on in either
    // case. With 5 saved and 7 now, a call during processing stores 7 without setting edited, and
    // those two events are not counted after processing stops. Changes to the ui state or zoom
    // count at any time.
    const bool edited = now.own_events != saved.own_events && !shared_->processing.load(std::memory_order_relaxed);
    dirty = edited || now.ui != saved.ui || now.zoom != saved.zoom;
    saved = std::move(now);
  }
  // The host is called only after the editor is released: it may call straight back.
  if (dirty) services_.mark_dirty();
}

// Takes the present state as the new baseline without telling the host, so only later changes
// count as dirty.
void Instance::forget_changes() {
  auto editor = borrow_editor();
  if (!editor) return;
  main_->saved = SavedStateMark{(*editor)->own_events(), (*editor)->ui_state(), main_->zoom};
}

const void* Instance::extension(const char* id) const {
  // Matches the stable id or, where one is given, the compat id; both lead to the same table.
  const auto is = [id](const char* stable, const char* compat = nullptr) {
    return std::strcmp(id, stable) == 0 || (compat && std::strcmp(id, compat) == 0);
  };
  if (is(clap_abi::EXT_STATE_CONTEXT)) return state_context_extension();
  if (is(clap_abi::EXT_TAIL)) return tail_extension();
  if (is(clap_abi::EXT_REMOTE_CONTROLS, clap_abi::EXT_REMOTE_CONTROLS_COMPAT)) {
    // Null makes the extension look unsupported, so a host does not ask a product without pages
    // for them.
    return record_.remote_pages.empty() ? nullptr : remote_controls_extension();
  }
  if (is(clap_abi::EXT_PRESET_LOAD, clap_abi::EXT_PRESET_LOAD_COMPAT)) return preset_load_extension();
  if (is(clap_abi::EXT_PARAM_INDICATION, clap_abi::EXT_PARAM_INDICATION_COMPAT)) return param_indication_extension();
  if (is(clap_abi::EXT_CONTEXT_MENU, clap_abi::EXT_CONTEXT_MENU_COMPAT)) return context_menu_extension();
  if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return params_extension();
  if (std::strcmp(id, CLAP_EXT_STATE) == 0) return state_extension();
  if (std::strcmp(id, CLAP_EXT_GUI) == 0) return gui_extension();
  if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return timer_extension();
  if (std::strcmp(id, clap_abi::EXT_POSIX_FD_SUPPORT) == 0) return posix_fd_extension();
  if (std::strcmp(id, CLAP_EXT_AUDIO_PORTS) == 0) return audio_ports_extension();
  if (std::strcmp(id, CLAP_EXT_NOTE_PORTS) == 0) return note_ports_extension();
  if (std::strcmp(id, CLAP_EXT_LATENCY) == 0) return latency_extension();
  return nullptr;
}

}  // namespace quillframe
