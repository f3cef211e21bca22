#pragma once
// Processor: the active side of an instance, owned by the audio thread. It holds the engine and
// the link, splits each block at the host's parameter events and feeds the engine.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "clap/clap_api.h"
#include "clap/link.h"

namespace quillframe {

class Engine;
class HostReporter;
struct ParamSpec;
struct Shared;

// A batch's frames [first, end), both limited to the block's frame count.
struct FrameRange {
  std::uint32_t first;
  std::uint32_t end;
  bool empty() const { return first >= end; }
};
FrameRange batch_range(std::uint32_t first, std::uint32_t end, std::uint32_t frames) noexcept;

class Processor {
 public:
  // The engine is seeded from the link's values and reset.
  Processor(std::unique_ptr<Engine> engine, Link link, const Shared& shared,
            std::span<const ParamSpec> params);

  clap_process_status process(const clap_process_t& process, HostReporter& reporter) noexcept;
  void flush(const clap_input_events_t* in, const clap_output_events_t* out) noexcept;
  void reset() noexcept;

  // One audio-thread call at a time: false while another call holds the processor.
  bool acquire() noexcept { return !busy_.test_and_set(std::memory_order_acquire); }
  void release() noexcept { busy_.clear(std::memory_order_release); }

  // Gives the link back at deactivation.
  Link take_link() && { return std::move(link_); }

 private:
  void apply_event(const clap_event_header_t* event) noexcept;

  std::unique_ptr<Engine> engine_;
  Link link_;
  const Shared& shared_;
  std::span<const ParamSpec> params_;
  std::atomic_flag busy_;
};

}  // namespace quillframe
