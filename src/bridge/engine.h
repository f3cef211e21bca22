#pragma once
// Engine: the audio engine a product plugs into the adapter. Every call comes on the audio
// thread; none may lock, wait or allocate.

#include <cstddef>
#include <cstdint>
#include <span>

namespace quillframe {

// Receives up to four engine-defined pairs of meter values after each block.
class MeterSink {
 public:
  virtual void meter(std::size_t pair, float a, float b) = 0;

 protected:
  ~MeterSink() = default;
};

class Engine {
 public:
  virtual ~Engine() = default;

  // Processes in place; the frame count is the shortest of the given channels.
  virtual void process(std::span<const std::span<float>> channels) = 0;
  // A plain value for the parameter at index; unknown indices are ignored.
  virtual void set_param(std::uint32_t index, float value) = 0;
  virtual void reset() = 0;
  virtual void meters(MeterSink& sink) = 0;
};

}  // namespace quillframe
