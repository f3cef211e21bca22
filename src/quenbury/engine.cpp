#include "quenbury/engine.h"

#include <algorithm>

#include "base/numeric.h"
#include "crusher/plain_units.h"
#include "quenbury/params.h"

namespace quenbury {

namespace {

// A continuous value held to its parameter's range (not a number gives the minimum), so that a
// caller's stray value cannot drive a smoother to infinity or not-a-number for good.
float within_range(std::uint32_t index, float value) {
  return quillframe::nan_clamp(value, PARAMS[index].min, PARAMS[index].max);
}

}  // namespace

QuenburyEngine::QuenburyEngine(float sample_rate, crusher::Simd simd) : chain_(sample_rate, simd) {}

void QuenburyEngine::set_param(std::uint32_t index, float value) {
  switch (index) {
    case param::GAIN:
      chain_.set_gain(crusher::gain_from_db(within_range(index, value)));
      break;
    case param::AUTO_GAIN:
      chain_.set_auto_gain(crusher::is_on(value));
      break;
    case param::GAMMA:
      chain_.set_gamma(within_range(index, value));
      break;
    case param::BIT_DEPTH:
      chain_.set_bit_depth(within_range(index, value));
      break;
    case param::SMOOTHING:
      chain_.set_smoothing(crusher::fraction_from_percent(within_range(index, value)));
      break;
    case param::CRUSH_MODE:
      chain_.set_symmetric(crusher::is_on(value));
      break;
    case param::MIX:
      chain_.set_mix(crusher::fraction_from_percent(within_range(index, value)));
      break;
    case param::STEREO:
      chain_.set_stereo(crusher::stereo_mode_from_step(value));
      break;
    case param::DECAY:
      chain_.set_decay(crusher::seconds_from_ms(within_range(index, value)));
      break;
    case param::DETECT:
      chain_.set_range_detection(crusher::is_on(value));
      break;
    default:
      break;
  }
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
    if (phase_ == crusher::CONTROL_PERIOD) {
      chain_.tick();
      phase_ = 0;
    }
    const std::size_t k = std::min(frames - f, crusher::CONTROL_PERIOD - phase_);
    if (mono) {
      chain_.run_one(channels[0].subspan(f, k), phase_);
    } else {
      chain_.run_two(channels[0].subspan(f, k), channels[1].subspan(f, k), phase_);
    }
    phase_ += k;
    f += k;
  }
}

}  // namespace quenbury
