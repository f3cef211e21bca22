#pragma once
// A test engine that records its set_param calls in fixed storage (so it never allocates) and
// optionally reports meter pairs.

#include <array>
#include <cstddef>
#include <cstdint>

#include "bridge/engine.h"

namespace quillframe::testing {

struct ParamCall {
  std::uint32_t index;
  float value;
  friend bool operator==(const ParamCall&, const ParamCall&) = default;
};

class RecordingEngine final : public Engine {
 public:
  void process(std::span<const std::span<float>>) override {}
  void set_param(std::uint32_t index, float value) override {
    if (count < calls.size()) calls[count++] = {index, value};
  }
  void reset() override {}
  void meters(MeterSink& sink) override {
    ++meter_calls;
    for (std::size_t k = 0; k < reported_pairs; ++k) sink.meter(k, pair_a, pair_b);
  }

  std::array<ParamCall, 256> calls{};
  std::size_t count = 0;
  std::size_t meter_calls = 0;
  std::size_t reported_pairs = 0;
  float pair_a = 0.0f;
  float pair_b = 0.0f;
};

}  // namespace quillframe::testing
