/*
 * Runs audio blocks through the engine in place in the host's output buffers, cutting each block
 * where a parameter event falls. Values from the editor are taken from the link first, then the
 * host's events go through apply_event, which sets the engine and publishes the value back to the
 * link. The input is copied to the output before the engine runs, so the engine sees one set of
 * 32-bit channels. flush takes the same parameter path without audio.
 */
#include "clap/processor.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/float_mode.h"
#include "bridge/engine.h"
#include "clap/event_io.h"
#include "clap/host_reporter.h"
#include "clap/shared.h"

namespace quillframe {
namespace {

// Bounds the fixed arrays in process(), which therefore need no allocation on the audio thread.
constexpr std::size_t MAX_PROCESSING_CHANNELS = 2;

// F64Only means 64-bit data without 32-bit data; a port that offers both counts as F32.
enum class Width { None, F32, F64Only };

Width width_of(const clap_audio_buffer_t* port) {
  if (!port || port->channel_count == 0) return Width::None;
  if (port->data32) return Width::F32;
  if (port->data64) return Width::F64Only;
  return Width::None;
}

float* channel_of(const clap_audio_buffer_t* port, std::uint32_t k) {
  if (!port || !port->data32 || k >= port->channel_count) return nullptr;
  return port->data32[k];
}

}  // namespace

// With 64 frames, (16, 200) becomes [16, 64), while (40, 16) stays reversed and so counts as
// empty.
FrameRange batch_range(std::uint32_t first, std::uint32_t end, std::uint32_t frames) noexcept {
  return {std::min(first, frames), std::min(end, frames)};
}

Processor::Processor(std::unique_ptr<Engine> engine, Link link, const Shared& shared,
                     std::span<const ParamSpec> params)
    : engine_(std::move(engine)), link_(std::move(link)), shared_(shared), params_(params) {
  // The parameters have been moved from by now, so the body reads the members. Seeding comes
  // before the reset, which then runs with the link's values in place.
  for (std::uint32_t i = 0; i < link_.end().count(); ++i)
    engine_->set_param(i, link_.end().seed(i));
  engine_->reset();
}

void Processor::reset() noexcept { engine_->reset(); }

// An event that param_value gives no value for changes nothing.
void Processor::apply_event(const clap_event_header_t* event) noexcept {
  if (auto value = param_value(event, shared_.ids, params_)) {
    engine_->set_param(value->first, value->second);
    link_.end().publish_host(value->first, value->second);
  }
}

void Processor::flush(const clap_input_events_t* in, const clap_output_events_t* out) noexcept {
  DenormalsOff denormals_off;
  link_.ui_to_host(params_, out, engine_.get());
  const std::uint32_t count = event_count(in);
  // Event times are not used here: with no frames to split, the events apply in list order.
  for (std::uint32_t i = 0; i < count; ++i) apply_event(event_at(in, i));
}

clap_process_status Processor::process(const clap_process_t& block,
                                       HostReporter& reporter) noexcept {
  DenormalsOff denormals_off;
  // Comes before the host's events, so where both change one parameter in a block, the host's
  // value is set last.
  link_.ui_to_host(params_, block.out_events, engine_.get());

  const std::uint32_t event_total = event_count(block.in_events);
  // Without audio ports there is nothing to split, but the parameter events must still take
  // effect.
  if (block.audio_inputs_count == 0 && block.audio_outputs_count == 0) {
    for (std::uint32_t i = 0; i < event_total; ++i) apply_event(event_at(block.in_events, i));
    return CLAP_PROCESS_CONTINUE;
  }

  const clap_audio_buffer_t* in = block.audio_inputs_count > 0 ? block.audio_inputs : nullptr;
  const clap_audio_buffer_t* out = block.audio_outputs_count > 0 ? block.audio_outputs : nullptr;
  for (const auto* port : {in, out}) {
    if (port && port->channel_count > 0 && !port->data32 && !port->data64) {
      reporter.refuse_audio(AudioRefusal::InvalidChannelBuffer);
      return CLAP_PROCESS_ERROR;
    }
  }
  const Width in_width = width_of(in);
  const Width out_width = width_of(out);
  // Tested before the general 64-bit check below, which would otherwise report this pair as
  // ExpectedF32.
  if (in_width == Width::F64Only && out_width == Width::F32) {
    reporter.refuse_audio(AudioRefusal::MismatchedBufferPair);
    return CLAP_PROCESS_ERROR;
  }
  if (in_width == Width::F64Only || out_width == Width::F64Only) {
    reporter.refuse_audio(AudioRefusal::ExpectedF32);
    return CLAP_PROCESS_ERROR;
  }

  const std::uint32_t frames = block.frames_count;
  std::array<std::span<float>, MAX_PROCESSING_CHANNELS> channels;
  std::size_t channel_count = 0;
  // The larger count is used so that outputs without an input are visited too: mono in and stereo
  // out gives 2 pairs, the first copied and the second filled with silence.
  const std::uint32_t pairs =
      std::max(in ? in->channel_count : 0u, out ? out->channel_count : 0u);
  for (std::uint32_t k = 0; k < pairs && channel_count < MAX_PROCESSING_CHANNELS; ++k) {
    float* target = channel_of(out, k);
    if (!target) continue;  // an input without an output, or a null output pointer
    const float* source = channel_of(in, k);
    if (!source) {
      std::fill_n(target, frames, 0.0f);
    } else if (source != target) {
      std::memmove(target, source, std::size_t{frames} * sizeof(float));  // buffers may overlap
    }
    // Usable channels are packed together, so a skipped output leaves no gap in what the engine
    // receives.
    channels[channel_count++] = std::span<float>(target, frames);
  }

  // Each event applies at its time; frames before it run with the values so far. A batch starts
  // no earlier than the previous one ended, so events out of time order never rerun a frame.
  std::uint32_t done = 0;
  // With 64 frames and events at 16, 16 and 40, the engine runs [0, 16), nothing, [16, 40), and
  // the last call after the loop runs [40, 64). An event at 8 arriving after one at 40 runs
  // nothing and applies from frame 40.
  auto run_until = [&](std::uint32_t time) {
    const FrameRange range = batch_range(done, time, frames);
    if (range.empty()) return;
    std::array<std::span<float>, MAX_PROCESSING_CHANNELS> pieces;
    for (std::size_t c = 0; c < channel_count; ++c)
      pieces[c] = channels[c].subspan(range.first, range.end - range.first);
    if (channel_count > 0) engine_->process(std::span(pieces.data(), channel_count));
    done = range.end;
  };
  for (std::uint32_t i = 0; i < event_total; ++i) {
    const clap_event_header_t* event = event_at(block.in_events, i);
    if (!event) continue;
    run_until(event->time);
    apply_event(event);
  }
  run_until(frames);

  // Comes after the last batch, so the channels hold the whole block as the engine left it.
  if (link_.end().telemetry_watched()) {
    link_.end().telemetry().write_block(engine_.get(), std::span(channels.data(), channel_count));
  }
  return CLAP_PROCESS_CONTINUE_IF_NOT_QUIET;
}

}  // namespace quillframe
