#pragma once
// The audio buffers of one process call, in every shape hosts send: 32-bit, 64-bit or both,
// any channel count, either port absent, in place, overlapping, or with null channel pointers.
// Each channel sits between guard samples, so a write outside the block's frames is seen.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "clap/clap_api.h"

namespace quillframe::test {

enum class Width { F32, F64, BOTH };

struct PortShape {
  std::uint32_t channels = 2;
  Width width = Width::F32;
};

enum class Side { INPUT, OUTPUT };

class AudioBlock {
 public:
  static constexpr std::uint32_t GUARD = 64;  // samples before and after each channel
  static constexpr float GUARD_VALUE = -1234.5f;

  // Separate input and output storage; either port may be absent.
  AudioBlock(std::uint32_t frames, std::optional<PortShape> input, std::optional<PortShape> output);
  static AudioBlock stereo(std::uint32_t frames) { return AudioBlock(frames, PortShape{}, PortShape{}); }
  static AudioBlock mono(std::uint32_t frames) {
    return AudioBlock(frames, PortShape{1, Width::F32}, PortShape{1, Width::F32});
  }

  std::uint32_t frames() const { return frames_; }
  std::uint32_t channels(Side side) const;

  // The storage of a channel; 64-bit storage exists only for a port that offers it.
  float* in(std::uint32_t channel) { return channel_start(input_, channel); }
  float* out(std::uint32_t channel) { return channel_start(output_, channel); }
  double* in64(std::uint32_t channel) { return channel_start64(input_, channel); }
  double* out64(std::uint32_t channel) { return channel_start64(output_, channel); }
  // The frames the plug-in sees as output channel `channel` (after any rewiring).
  std::vector<float> output(std::uint32_t channel) const;

  // Writes signal(channel, frame) into every input channel, at both widths.
  void fill_inputs(const std::function<float(std::uint32_t, std::uint32_t)>& signal);
  void fill_outputs(float value);

  // Rewirings of what the plug-in is given.
  void make_in_place();                       // output channels are the input's 32-bit buffers
  void overlap_outputs(std::int32_t shift);   // output channel k starts at in(k) + shift
  void null_channel_arrays(Side side);        // channel_count stays, data32 and data64 are null
  void null_channel(Side side, std::uint32_t channel);  // one null entry in data32

  // No sample outside the frames any output could cover was written.
  bool guards_intact() const;

  // A process call over these buffers; valid while the block lives and is not rewired.
  clap_process_t process(const clap_input_events_t* in_events, const clap_output_events_t* out_events,
                         std::int64_t steady_time = -1);

 private:
  struct Port {
    std::optional<PortShape> shape;
    std::vector<float> store32;
    std::vector<double> store64;
    std::vector<float*> data32;
    std::vector<double*> data64;
    bool null_arrays = false;
    clap_audio_buffer_t buffer{};
  };
  void build(Port& port);
  float* channel_start(Port& port, std::uint32_t channel);
  double* channel_start64(Port& port, std::uint32_t channel);
  bool port_guards_intact(const Port& port, std::int32_t low, std::int32_t high) const;
  void refresh(Port& port);

  std::uint32_t frames_;
  std::uint32_t stride_;
  Port input_;
  Port output_;
  std::int32_t shift_ = 0;
  bool overlapping_ = false;
};

}  // namespace quillframe::test
