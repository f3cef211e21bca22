#pragma once
// Processor: the active side of an instance, owned by the audio thread. It holds the engine and
// the link, splits each block at the host's parameter events and feeds the engine.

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

  // Gives the link back at deactivation.
  Link take_link() && { return std::move(link_); }

 private:
  void apply_event(const clap_event_header_t* event) noexcept;

  std::unique_ptr<Engine> engine_;
  Link link_;
  const Shared& shared_;
  std::span<const ParamSpec> params_;
};

}  // namespace quillframe
