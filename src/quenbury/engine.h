#pragma once
// QuenburyEngine: the product's audio engine. It turns parameter values into the crush chain's
// working quantities and cuts the audio so that the chain's control tick runs exactly once
// every 32 samples, however the host sizes its blocks or the processor splits them at events.

#include <cstddef>
#include <cstdint>
#include <span>

#include "bridge/engine.h"
#include "crusher/crush_chain.h"

namespace quenbury {

class QuenburyEngine final : public quillframe::Engine {
 public:
  explicit QuenburyEngine(float sample_rate, crusher::Simd simd = crusher::Simd::Best);

  // One channel runs the mono path; two or more run the stereo path on the first two.
  void process(std::span<const std::span<float>> channels) override;
  // A plain value in the parameter's unit; continuous values are first held to their range.
  void set_param(std::uint32_t index, float value) override;
  void reset() override;
  // The engine has no meters of its own.
  void meters(quillframe::MeterSink& sink) override;

  const crusher::Chain& chain() const { return chain_; }
  // Samples run since the last control tick (or the last one left out while the chain is
  // settled); a full period means a tick is due.
  std::size_t phase() const { return phase_; }

 private:
  crusher::Chain chain_;
  std::size_t phase_ = crusher::CONTROL_PERIOD;
};

}  // namespace quenbury
