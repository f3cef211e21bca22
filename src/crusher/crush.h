#pragma once
// The crush kernel: one sample through the power curve, the quantiser and back. The chain and
// the editor's crush-curve view both call Prepared::crush, so they agree to the bit.

namespace crusher {

// What a kernel is prepared from. The curve view fills it from the parameter values; the
// chain's control tick fills it from its smoothed quantities.
struct Settings {
  float drive = 1.0f;      // the scale the caller will hand to crush; not used by Prepared::make
  float exponent = 1.0f;   // the gamma exponent, already 10^knob
  float bit_depth = 4.0f;  // bits; fractional depths blend the two neighbouring depths
  float smoothing = 0.0f;  // 0..1: 0 gives hard steps, 1 no quantisation at all
  bool symmetric = false;  // quantise the magnitude (zero is a level) instead of the signed value
};

// The kernel's settings in the form the per-sample formulas use. The defaults are those of a
// 4-bit asymmetric crush with gamma 1 and no smoothing.
struct Prepared {
  float exponent = 1.0f;          // g, 0.1..10
  float inverse_exponent = 1.0f;  // 1 / g
  float low_count = 15.0f;        // 2^floor(bits) - 1 levels
  float high_count = 15.0f;       // 2^ceil(bits) - 1 levels
  float fraction = 0.0f;          // bits - floor(bits): the blend towards the high count
  float hardness = 1.0f;          // 1 - smoothing: 1 hard steps, 0.5 smoothstep, 0 none
  bool symmetric = false;

  static Prepared make(const Settings& settings);

  // The crushed sample for input x driven by scale s: pure, and hard-clipped at 1 / s.
  float crush(float x, float scale) const;
};

// The gamma exponent shown for a gamma knob value in -1..1: 10 to the power knob.
float exponent_from_knob(float knob);

}  // namespace crusher
