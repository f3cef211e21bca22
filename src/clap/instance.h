#pragma once
// Instance: one plug-in instance behind the CLAP ABI. The C trampolines in the *_ext.cpp files
// recover it from the plug-in pointer, check the thread and the state, and call a method here
// with a safe failure value; no C++ exception crosses the ABI.

#include <atomic>
#include <memory>
#include <optional>
#include <string_view>

#include "clap/clap_api.h"
#include "clap/host_reporter.h"
#include "clap/host_services.h"
#include "clap/main_thread.h"
#include "clap/processor.h"
#include "clap/product.h"
#include "clap/shared.h"

namespace quillframe {

class Instance {
 public:
  static const clap_plugin_t* create(const ProductRecord& record, const clap_host_t* host,
                                     const clap_plugin_descriptor_t* descriptor);
  // The instance behind a plug-in pointer, or null for a pointer that is not ours.
  static Instance* from(const clap_plugin_t* plugin) noexcept;

  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  const ProductRecord& record() const { return record_; }
  HostReporter& reporter() { return reporter_; }
  const HostServices& services() const { return services_; }

  bool initialised() const { return main_ != nullptr; }
  bool active() const { return processor_.load(std::memory_order_acquire) != nullptr; }
  // The main-thread side, present once init succeeded.
  MainThread* main() { return main_.get(); }
  Shared* shared() { return shared_.get(); }
  Processor* processor() { return processor_.load(std::memory_order_acquire); }

  // The processor for one audio-thread call, held for the call's length; null when the
  // instance is inactive or another audio-thread call is still running. A host whose
  // thread-check disowns the calling thread (hosts render exports on threads of their own) is
  // reported, never refused: the processor's own state says whether the call is legal.
  // Refusals and reports are fixed texts, logged once, with no allocation.
  class AudioUse {
   public:
    explicit AudioUse(Processor* processor) noexcept : processor_(processor) {}
    ~AudioUse() {
      if (processor_) processor_->release();
    }
    AudioUse(const AudioUse&) = delete;
    AudioUse& operator=(const AudioUse&) = delete;
    Processor* operator->() const noexcept { return processor_; }
    explicit operator bool() const noexcept { return processor_ != nullptr; }

   private:
    Processor* processor_;
  };
  AudioUse audio_side() noexcept;
  // The guard of every main-thread entry point: the instance behind a plug-in pointer, or null
  // for a pointer that is not ours and, with one log line saying why, for a call that comes
  // before init or from another thread.
  static Instance* main_side(const clap_plugin_t* plugin, std::string_view call);

  // Lifecycle.
  bool init();
  bool activate(double sample_rate);
  void deactivate();

  // The editor state when it is free at this moment.
  std::optional<SharedCell<EditorState>::Borrow> borrow_editor();
  // Lets the editor take in what the host sent; skipped while the editor is in use.
  void pump_editor();
  // Reads and clears the editor's changed flag; asks for a flush when edits wait and no audio runs.
  void flush_if_editor_changed();
  // Tells the host once about each change of the saved state since the last look: an edit of
  // the editor's own (when no audio runs; while it runs the host hears of values in the
  // blocks' events), a preset loaded or renamed, a page shown, the zoom. Waits while a gesture
  // is open, so that one drag is one change; skipped while the editor is in use.
  void mark_dirty_if_changed();
  // Takes the present state as the host's own, as after a state load: nothing to tell.
  void forget_changes();

  const void* extension(const char* id) const;

 private:
  Instance(const ProductRecord& record, const clap_host_t* host,
           const clap_plugin_descriptor_t* descriptor);
  ~Instance();
  friend struct InstanceTrampolines;

  clap_plugin_t plugin_{};
  const ProductRecord& record_;
  const clap_host_t* host_;
  HostReporter reporter_;
  HostServices services_;
  std::unique_ptr<Shared> shared_;
  std::unique_ptr<MainThread> main_;
  std::unique_ptr<Processor> processor_owner_;
  std::atomic<Processor*> processor_{nullptr};
};

}  // namespace quillframe
