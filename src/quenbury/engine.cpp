#include "quenbury/engine.h"

#include <algorithm>

#include "base/numeric.h"
#include "quenbury/params.h"

namespace quenbury {

namespace {

// A continuous value held to its parameter's range (not a number gives the minimum), so that a
// caller's stray value cannot drive a smoother to infinity or not-a-number for good. Switches
// and steps are read by their own thresholds.
float within_range(const quillframe::ParamSpec& spec, float value) {
  if (spec.kind != quillframe::ParamKind::Continuous) return value;
  return quillframe::nan_clamp(value, spec.min, spec.max);
}

}  // namespace

QuenburyEngine::QuenburyEngine(float sample_rate, crusher::Simd simd) : chain_(sample_rate, simd) {}

void QuenburyEngine::set_param(std::uint32_t index, float value) {
  if (index >= PARAM_ROWS.size()) return;
  const ParamRow& row = PARAM_ROWS[index];
  row.apply(chain_, within_range(row.spec, value));
}

void QuenburyEngine::reset() {
  chain_.reset();
  phase_ = crusher::CONTROL_PERIOD;
}

void QuenburyEngine::meters(quillframe::MeterSink&) {}

void QuenburyEngine::process(std::span<const std::span<float>> channels) {
  if (channels.empty()) return;
  std::size_t frames = channels[0].size();
  for (const std::span<float>& channel : channels) frames = std::min(frames, channel.size());
  const bool mono = channels.size() == 1;
  for (std::size_t f = 0; f < frames;) {
    // A settled chain's tick would change nothing: the rest of the block is then one run, and the
    // phase still counts the periods, so that the tick after the next change falls in place.
    if (phase_ == crusher::CONTROL_PERIOD) {
      if (!chain_.settled()) chain_.tick();
      phase_ = 0;
    }
    const std::size_t k = chain_.settled() ? frames - f : std::min(frames - f, crusher::CONTROL_PERIOD - phase_);
    if (mono) {
      chain_.run_one(channels[0].subspan(f, k), phase_);
    } else {
      chain_.run_two(channels[0].subspan(f, k), channels[1].subspan(f, k), phase_);
    }
    phase_ = (phase_ + k - 1) % crusher::CONTROL_PERIOD + 1;
    f += k;
  }
}

}  // namespace quenbury
