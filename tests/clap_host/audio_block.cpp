/*
 * Lays out the sample storage of a process call and keeps the pointers the plug-in is given apart
 * from that storage. build() fills the stores and takes the first pointers; the rewiring methods
 * then change only pointers or the null flag, so in() and out() still reach the original samples.
 * process() turns the current wiring into CLAP structs that point into the block. Once the plug-in
 * has run, output() reads through the rewired pointers, while guards_intact() scans the stores
 * themselves.
 */
#include "clap_host/audio_block.h"

#include <algorithm>
#include <cstring>

namespace quillframe::test {
namespace {

bool has32(const PortShape& shape) { return shape.width != Width::F64; }
bool has64(const PortShape& shape) { return shape.width != Width::F32; }

bool is_guard(float value) {
  return std::memcmp(&value, &AudioBlock::GUARD_VALUE, sizeof value) == 0;
}

}  // namespace

AudioBlock::AudioBlock(std::uint32_t frames, std::optional<PortShape> input, std::optional<PortShape> output)
    : frames_(frames), stride_(frames + 2 * GUARD) {
  input_.shape = input;
  output_.shape = output;
  build(input_);
  build(output_);
}

void AudioBlock::build(Port& port) {
  if (!port.shape) return;
  const std::uint32_t channels = port.shape->channels;
  // The 32-bit store exists even for a 64-bit-only port, because fill_inputs() and fill_outputs()
  // write to it without a check; such a port just gets null entries in data32.
  port.store32.assign(std::size_t{channels} * stride_, GUARD_VALUE);
  port.store64.assign(has64(*port.shape) ? std::size_t{channels} * stride_ : 0, GUARD_VALUE);
  for (std::uint32_t c = 0; c < channels; ++c) {
    // These pointers lead straight into the stores, which must not be resized afterwards. With 32
    // frames the stride is 160, and channel 1 starts at 160 + 64 = 224.
    port.data32.push_back(has32(*port.shape) ? port.store32.data() + c * stride_ + GUARD : nullptr);
    port.data64.push_back(has64(*port.shape) ? port.store64.data() + c * stride_ + GUARD : nullptr);
  }
  refresh(port);
}

void AudioBlock::refresh(Port& port) {
  if (!port.shape) return;
  port.buffer = clap_audio_buffer_t{};
  port.buffer.channel_count = port.shape->channels;
  if (!port.null_arrays) {
    port.buffer.data32 = has32(*port.shape) ? port.data32.data() : nullptr;
    port.buffer.data64 = has64(*port.shape) ? port.data64.data() : nullptr;
  }
}

std::uint32_t AudioBlock::channels(Side side) const {
  const Port& port = side == Side::INPUT ? input_ : output_;
  return port.shape ? port.shape->channels : 0;
}

float* AudioBlock::channel_start(Port& port, std::uint32_t channel) {
  return port.store32.data() + std::size_t{channel} * stride_ + GUARD;
}

double* AudioBlock::channel_start64(Port& port, std::uint32_t channel) {
  return port.store64.empty() ? nullptr : port.store64.data() + std::size_t{channel} * stride_ + GUARD;
}

std::vector<float> AudioBlock::output(std::uint32_t channel) const {
  // at() throws for a channel the port lacks; a null entry, from null_channel() or a 64-bit-only
  // port, gives an empty result.
  const float* start = output_.data32.at(channel);
  if (!start) return {};
  return std::vector<float>(start, start + frames_);
}

void AudioBlock::fill_inputs(const std::function<float(std::uint32_t, std::uint32_t)>& signal) {
  if (!input_.shape) return;
  for (std::uint32_t c = 0; c < input_.shape->channels; ++c) {
    for (std::uint32_t f = 0; f < frames_; ++f) {
      // One call per sample feeds both widths, so a signal that keeps state still gives them equal
      // values.
      const float value = signal(c, f);
      in(c)[f] = value;
      if (double* wide = in64(c)) wide[f] = value;
    }
  }
}

void AudioBlock::fill_outputs(float value) {
  if (!output_.shape) return;
  for (std::uint32_t c = 0; c < output_.shape->channels; ++c) {
    std::fill_n(out(c), frames_, value);
    if (double* wide = out64(c)) std::fill_n(wide, frames_, value);
  }
}

void AudioBlock::make_in_place() {
  // Only channels that both ports have are shared: with one input and two outputs, output 1 keeps
  // its own buffer. data64 is left alone.
  for (std::uint32_t c = 0; c < std::min(channels(Side::INPUT), channels(Side::OUTPUT)); ++c)
    output_.data32[c] = input_.data32[c];
}

void AudioBlock::overlap_outputs(std::int32_t shift) {
  // Keeps the shifted channel inside its stride: with 32 frames a shift of 100 becomes 64, and the
  // last sample lands at index 64 + 64 + 31 = 159 of 160.
  shift_ = std::clamp(shift, -static_cast<std::int32_t>(GUARD), static_cast<std::int32_t>(GUARD));
  overlapping_ = true;
  for (std::uint32_t c = 0; c < std::min(channels(Side::INPUT), channels(Side::OUTPUT)); ++c)
    output_.data32[c] = in(c) + shift_;
}

void AudioBlock::null_channel_arrays(Side side) {
  Port& port = side == Side::INPUT ? input_ : output_;
  port.null_arrays = true;
  refresh(port);
}

void AudioBlock::null_channel(Side side, std::uint32_t channel) {
  Port& port = side == Side::INPUT ? input_ : output_;
  port.data32.at(channel) = nullptr;
}

bool AudioBlock::port_guards_intact(const Port& port, std::int32_t low, std::int32_t high) const {
  if (!port.shape) return true;
  for (std::uint32_t c = 0; c < port.shape->channels; ++c) {
    const float* start = port.store32.data() + std::size_t{c} * stride_;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(stride_); ++i) {
      const std::int32_t frame = i - static_cast<std::int32_t>(GUARD);
      if (frame >= low && frame < high) continue;
      if (!is_guard(start[i])) return false;
    }
    if (!port.store64.empty()) {
      const double* wide = port.store64.data() + std::size_t{c} * stride_;
      for (std::uint32_t i = 0; i < stride_; ++i) {
        const std::int32_t frame = static_cast<std::int32_t>(i) - static_cast<std::int32_t>(GUARD);
        // Overlapping moves only data32, so the 64-bit window stays at the block's own frames.
        if (frame >= 0 && frame < static_cast<std::int32_t>(frames_)) continue;
        if (wide[i] != static_cast<double>(GUARD_VALUE)) return false;
      }
    }
  }
  return true;
}

bool AudioBlock::guards_intact() const {
  const auto frames = static_cast<std::int32_t>(frames_);
  // The outputs now write into the input's store, so its window grows: with 32 frames, a shift of
  // -8 opens frames -8 to 31 and a shift of 8 opens 0 to 39.
  const std::int32_t low = overlapping_ ? std::min(0, shift_) : 0;
  const std::int32_t high = overlapping_ ? std::max(frames, frames + shift_) : frames;
  return port_guards_intact(input_, low, high) && port_guards_intact(output_, 0, frames);
}

clap_process_t AudioBlock::process(const clap_input_events_t* in_events, const clap_output_events_t* out_events,
                                   std::int64_t steady_time) {
  // Rebuilt for each call so that nothing a plug-in set in the buffer structs last time, such as
  // constant_mask, carries over.
  refresh(input_);
  refresh(output_);
  clap_process_t process{};
  process.steady_time = steady_time;
  process.frames_count = frames_;
  process.transport = nullptr;
  process.audio_inputs = input_.shape ? &input_.buffer : nullptr;
  process.audio_outputs = output_.shape ? &output_.buffer : nullptr;
  process.audio_inputs_count = input_.shape ? 1 : 0;
  process.audio_outputs_count = output_.shape ? 1 : 0;
  process.in_events = in_events;
  process.out_events = out_events;
  return process;
}

}  // namespace quillframe::test
