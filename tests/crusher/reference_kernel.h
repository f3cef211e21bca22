#pragma once
// The crush kernel written out plainly, one sample at a time, in the order of its formulas,
// with the system's NaN-aware max and min. The power function is a parameter: the C library's
// powf for the nominal values, the kernel's own power function for bit-exact comparisons.

#include <cmath>
#include <cstdint>

#include "base/numeric.h"

namespace reference {

using Pow = float (*)(float, float);

inline float library_pow(float x, float y) { return std::pow(x, y); }

struct Kernel {
  float g = 1.0f;
  float inverse_g = 1.0f;
  float low = 15.0f;
  float high = 15.0f;
  float fraction = 0.0f;
  float hardness = 1.0f;
  bool symmetric = false;
};

inline Kernel prepare(float exponent, float bit_depth, float smoothing, bool symmetric) {
  using quillframe::nan_max;
  Kernel k;
  k.g = nan_max(exponent, 0.1f);
  if (k.g > 10.0f) k.g = 10.0f;
  k.inverse_g = 1.0f / k.g;
  float b = nan_max(bit_depth, 1.0f);
  if (b > 16.0f) b = 16.0f;
  k.low = static_cast<float>((std::uint32_t{1} << static_cast<std::uint32_t>(std::floor(b))) - 1);
  k.high = static_cast<float>((std::uint32_t{1} << static_cast<std::uint32_t>(std::ceil(b))) - 1);
  k.fraction = b - std::floor(b);
  k.hardness = 1.0f - quillframe::nan_clamp(smoothing, 0.0f, 1.0f);
  k.symmetric = symmetric;
  return k;
}

inline float staircase(float w, float count, float k) {
  const float t = w * count;
  const float n = std::floor(t);
  const float r = t - n;
  const float smooth = r * r * (3.0f - 2.0f * r);
  const float hard = r >= 0.5f ? 1.0f : 0.0f;
  const float shaped = k < 0.5f ? r + (smooth - r) * (2.0f * k) : smooth + (hard - smooth) * (2.0f * (k - 0.5f));
  return (n + shaped) / count;
}

inline float blended(const Kernel& k, float w) {
  if (k.fraction == 0.0f) return staircase(w, k.low, k.hardness);
  const float low = staircase(w, k.low, k.hardness);
  return low + k.fraction * (staircase(w, k.high, k.hardness) - low);
}

inline float crush(const Kernel& k, float x, float s, Pow pow) {
  float sign;
  if (x > 0.0f) {
    sign = 1.0f;
  } else if (x < 0.0f) {
    sign = -1.0f;
  } else {
    return 0.0f;
  }
  const float scale = quillframe::nan_max(s, 0.000001f);
  const float u = quillframe::nan_min(std::fabs(x) * scale, 1.0f);
  const float v = pow(u, k.inverse_g);
  float y;
  if (k.symmetric) {
    y = blended(k, v);
  } else {
    const float w = (1.0f + sign * v) / 2.0f;
    y = blended(k, w);
    if (v < 0.05f) {
      const float t = v / 0.05f;
      y = y * t + w * (1.0f - t);
    }
    y = (2.0f * y - 1.0f) * sign;
  }
  return pow(quillframe::nan_max(y, 0.0f), k.g) * sign / scale;
}

}  // namespace reference
