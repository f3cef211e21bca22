/*
 * Serves as the expected result for the whole chain. For each sample next_time runs a tick if one
 * is due and gives the ramp time t; one or two then derive a scale from the gain ramp or a
 * Detector, crush the input and mix it with the dry signal. A tick moves the smoothers, rebuilds
 * the kernel for the next 32 samples and sets the gain and mix ramps. Phase, detectors and
 * smoothers carry over between stream calls, so cutting a signal into blocks does not change its
 * result.
 */
#pragma once
// The crush chain written out plainly, one sample at a time, with the control tick scheduled
// sample by sample: before a sample, a tick is due when 32 samples have run since the last one.
// Library code is used only for the kernel's power function (checked on its own against the
// C library's powf).

#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

#include "base/numeric.h"
#include "crusher/power.h"
#include "crusher/reference_kernel.h"

namespace reference {

using quillframe::nan_max;
using quillframe::nan_min;

// A sample that is not finite is not heard by the detectors.
inline float heard(float a) { return std::isfinite(a) ? a : std::numeric_limits<float>::quiet_NaN(); }

struct Detector {
  float attack;
  float peak_decay;
  float range_decay;
  float p = 0.0f;
  float hi = 0.0f;
  float lo = 0.0f;

  float peak(float a) {
    a = heard(a);
    // False for not-a-number, so a sample that is not heard lets the level decay.
    if (p < std::fabs(a)) {
      p = attack * p + (1.0f - attack) * std::fabs(a);
    } else {
      p = peak_decay * p;
    }
    return 1.0f / nan_max(p, 0.005f);
  }

  // Gives the scale; the centre is left in centre.
  float range(float a, float& centre) {
    a = heard(a);
    // Both ends shrink towards the middle, then widen to take in the sample. From hi 1 and lo 0
    // with a decay of 0.5 they come in to 0.75 and 0.25; a sample of 0.9 then leaves 0.9 and 0.25.
    const float mid = (hi + lo) / 2.0f;
    float hc = mid + (hi - mid) * range_decay;
    float lc = mid + (lo - mid) * range_decay;
    // Two ends near 3e38 add up to infinity, and infinity minus infinity is not a number; the
    // envelope then starts afresh at the sample.
    if (std::isnan(hc)) hc = a;
    if (std::isnan(lc)) lc = a;
    hi = nan_max(a, hc);
    lo = nan_min(a, lc);
    return finish(centre);
  }

  float range_linked(float l, float r, float& centre) {
    l = heard(l);
    r = heard(r);
    const float mid = (hi + lo) / 2.0f;
    float hc = mid + (hi - mid) * range_decay;
    float lc = mid + (lo - mid) * range_decay;
    if (std::isnan(hc)) hc = l;
    if (std::isnan(lc)) lc = l;
    hi = nan_max(l, hc);
    lo = nan_min(l, lc);
    // The second channel only widens the range. Two calls of range would decay it twice for one
    // sample.
    hi = nan_max(r, hi);
    lo = nan_min(r, lo);
    return finish(centre);
  }

  float finish(float& centre) const {
    centre = (hi + lo) / 2.0f;
    return 1.0f / nan_max((hi - lo) / 2.0f, 0.005f);
  }
};

struct Smoother {
  float current;
  float target;
  float c;

  // Gives the next value without storing it, because tick still needs the old current as the start
  // of the gain and mix ramps.
  float step() const {
    float next = current + (target - current) * c;
    // Landing on the target exactly makes later ramp steps exactly zero.
    if (std::fabs(target - next) < 1e-6f) next = target;
    return next;
  }
};

enum Stereo { MONO = 0, SEPARATE = 1, LINKED = 2 };

struct Chain {
  float sr;
  float attack;
  Detector det[2];
  float gain_start = 1.0f, gain_step = 0.0f, mix_start = 1.0f, mix_step = 0.0f;
  Smoother gain, gamma, bits, smoothing, mix;
  float decay_target = 0.115f;
  float decay_applied = 0.115f;
  Kernel kernel = prepare(1.0f, 4.0f, 0.0f, false);
  int stereo = LINKED;
  bool auto_gain = false;
  bool symmetric = false;
  bool range = true;
  // Counts as a full period, so the first sample starts with a tick.
  std::size_t phase = 32;
  Pow pow = crusher::power;

  explicit Chain(float sample_rate) : sr(sample_rate) {
    attack = std::exp(-1.0f / nan_max(0.0005f * sr, 1.1754944e-38f));
    // The level falls to a tenth in 0.115 seconds: at 48000 Hz that takes 5520 samples, each
    // multiplying by 0.1^(1/5520).
    const float decay = std::pow(0.1f, 1.0f / nan_max(0.115f * sr, 1.0f));
    det[0] = det[1] = Detector{attack, decay, decay};
    const float c = 1.0f - std::exp(-1.0f / nan_max(0.03125f * sr * std::bit_cast<float>(0x3C23D70Bu), 1.0f));
    gain = {1.0f, 1.0f, c};
    gamma = {0.0f, 0.0f, c};
    bits = {4.0f, 4.0f, c};
    smoothing = {0.0f, 0.0f, c};
    mix = {1.0f, 1.0f, c};
  }

  void reset() {
    for (Smoother* s : {&gain, &gamma, &bits, &smoothing, &mix}) s->current = s->target;
    for (Detector& d : det) d.p = d.hi = d.lo = 0.0f;
    // Not-a-number differs from whatever the target is, so the next tick computes the decay
    // coefficient again.
    decay_applied = std::numeric_limits<float>::quiet_NaN();
    phase = 32;
  }

  void tick() {
    gamma.current = gamma.step();
    // Gamma is smoothed as a knob position and only then raised: 0.5 becomes an exponent of about
    // 3.162.
    const float g = std::pow(10.0f, gamma.current);
    bits.current = bits.step();
    smoothing.current = smoothing.step();
    kernel = prepare(g, bits.current, smoothing.current, symmetric);
    const float new_mix = mix.step();
    const float new_gain = gain.step();
    // The old value has to be read before it is overwritten below. From 1 to 2 the step is
    // 0.03125, and t = 32 arrives at 2.
    gain_start = gain.current;
    gain_step = (new_gain - gain.current) / 32.0f;
    mix_start = mix.current;
    mix_step = (new_mix - mix.current) / 32.0f;
    gain.current = new_gain;
    mix.current = new_mix;
    if (decay_target != decay_applied || std::isnan(decay_applied)) {
      const float coefficient = std::pow(0.1f, 1.0f / nan_max(sr * decay_target, 1.0f));
      for (Detector& d : det) d.peak_decay = d.range_decay = coefficient;
      decay_applied = decay_target;
    }
  }

  float next_time() {
    if (phase == 32) {
      tick();
      phase = 0;
    }
    ++phase;
    // Runs from 1 to 32, never 0, so the last sample of a period reaches the ramp's end.
    return static_cast<float>(phase);
  }

  float crush(float x, float s) const { return reference::crush(kernel, x, s, pow); }

  float wet(Detector& d, float a) {
    if (range) {
      float centre;
      const float s = d.range(a, centre);
      return crush(a - centre, s) + centre;
    }
    return crush(a, d.peak(a));
  }

  void one(float& x) {
    const float t = next_time();
    const float m = mix_start + mix_step * t;
    const float w = auto_gain ? wet(det[0], x) : crush(x, gain_start + gain_step * t);
    x = (1.0f - m) * x + m * w;
  }

  void two(float& l, float& r) {
    const float t = next_time();
    const float m = mix_start + mix_step * t;
    const float g = gain_start + gain_step * t;
    float wl;
    float wr;
    if (stereo == MONO) {
      const float mid = (l + r) / 2.0f;
      wl = wr = auto_gain ? wet(det[0], mid) : crush(mid, g);
    } else if (!auto_gain) {
      wl = crush(l, g);
      wr = crush(r, g);
    } else if (stereo == SEPARATE) {
      wl = wet(det[0], l);
      wr = wet(det[1], r);
    } else if (range) {
      float centre;
      // One scale and one centre serve both channels, which keeps their relative levels up to the
      // crushing.
      const float s = det[0].range_linked(l, r, centre);
      wl = crush(l - centre, s) + centre;
      wr = crush(r - centre, s) + centre;
    } else {
      // This detector hears the half-sum, so equal and opposite channels cancel and let the level
      // decay.
      const float s = det[0].peak((l + r) / 2.0f);
      wl = crush(l, s);
      wr = crush(r, s);
    }
    l = (1.0f - m) * l + m * wl;
    r = (1.0f - m) * r + m * wr;
  }

  void stream(std::span<float> x) {
    for (float& v : x) one(v);
  }
  void stream(std::span<float> l, std::span<float> r) {
    for (std::size_t i = 0; i < l.size() && i < r.size(); ++i) two(l[i], r[i]);
  }
};

}  // namespace reference
