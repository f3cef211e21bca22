#pragma once
// The portable vector lanes: sixteen floats as four vectors of four (two doubles each inside the
// power function) through the compiler's vector extensions, which every x86-64 processor (SSE2)
// and every aarch64 one (NEON) runs. The few operations the extensions lack (floor and
// widening) come from each architecture's own instructions, giving lane by lane what the scalar
// functions give.
// Elsewhere CRUSHER_PORTABLE_VECTORS is 0 and the portable kernels are the scalar ones.
// Only piece_kernels.cpp includes this: the types sit in an anonymous namespace.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "crusher/double_bits.h"
#include "crusher/lane_pair.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#define CRUSHER_PORTABLE_VECTORS 1
#elif defined(__aarch64__)
#include <arm_neon.h>
#define CRUSHER_PORTABLE_VECTORS 1
#else
#define CRUSHER_PORTABLE_VECTORS 0
#endif

#if CRUSHER_PORTABLE_VECTORS

namespace crusher {
namespace {

using F32x4 = float __attribute__((vector_size(16)));
using I32x4 = std::int32_t __attribute__((vector_size(16)));
using F64x2 = double __attribute__((vector_size(16)));
using U64x2 = std::uint64_t __attribute__((vector_size(16)));

template <class V>
CRUSHER_LANE V blend(V mask_bits, V a, V b) {
  return (mask_bits & a) | (~mask_bits & b);
}

// A vector of raw lanes R whose comparisons give masks of raw integer lanes M.
template <class R, class M>
struct Lanes {
  R v;
  Lanes() = default;
  template <class Scalar>
  Lanes(Scalar x) : v(R{} + x) {}  // NOLINT: constants read like numbers in the formulas
  explicit Lanes(R x) : v(x) {}
};

template <class M>
struct Mask {
  M m;
};

template <class R, class M>
CRUSHER_LANE Lanes<R, M> operator+(Lanes<R, M> a, Lanes<R, M> b) { return Lanes<R, M>(a.v + b.v); }
template <class R, class M>
CRUSHER_LANE Lanes<R, M> operator-(Lanes<R, M> a, Lanes<R, M> b) { return Lanes<R, M>(a.v - b.v); }
template <class R, class M>
CRUSHER_LANE Lanes<R, M> operator*(Lanes<R, M> a, Lanes<R, M> b) { return Lanes<R, M>(a.v * b.v); }
template <class R, class M>
CRUSHER_LANE Lanes<R, M> operator/(Lanes<R, M> a, Lanes<R, M> b) { return Lanes<R, M>(a.v / b.v); }
template <class R, class M>
CRUSHER_LANE Mask<M> operator<(Lanes<R, M> a, Lanes<R, M> b) { return {std::bit_cast<M>(a.v < b.v)}; }
template <class R, class M>
CRUSHER_LANE Mask<M> operator<=(Lanes<R, M> a, Lanes<R, M> b) { return {std::bit_cast<M>(a.v <= b.v)}; }
template <class R, class M>
CRUSHER_LANE Mask<M> operator>(Lanes<R, M> a, Lanes<R, M> b) { return {std::bit_cast<M>(a.v > b.v)}; }
template <class R, class M>
CRUSHER_LANE Mask<M> operator>=(Lanes<R, M> a, Lanes<R, M> b) { return {std::bit_cast<M>(a.v >= b.v)}; }
template <class R, class M>
CRUSHER_LANE Lanes<R, M> select(Mask<M> mask, Lanes<R, M> a, Lanes<R, M> b) {
  return Lanes<R, M>(std::bit_cast<R>(blend(mask.m, std::bit_cast<M>(a.v), std::bit_cast<M>(b.v))));
}

using Float4 = Lanes<F32x4, I32x4>;
using Double2 = Lanes<F64x2, U64x2>;

CRUSHER_LANE I32x4 bits_of(F32x4 v) { return std::bit_cast<I32x4>(v); }
CRUSHER_LANE F32x4 floats_of(I32x4 b) { return std::bit_cast<F32x4>(b); }
CRUSHER_LANE U64x2 bits_of(F64x2 v) { return std::bit_cast<U64x2>(v); }
CRUSHER_LANE F64x2 doubles_of(U64x2 b) { return std::bit_cast<F64x2>(b); }

CRUSHER_LANE Float4 abs_of(Float4 a) { return Float4(floats_of(bits_of(a.v) & 0x7FFF'FFFF)); }
CRUSHER_LANE Float4 sign_of(Float4 a) { return Float4(floats_of((bits_of(a.v) & INT32_MIN) | 0x3F80'0000)); }

#if defined(__x86_64__)
// maxps and minps give their second operand for ties and NaNs, as at_least and at_most want.
// (aarch64's maxnm and minnm would also turn a signalling NaN into a NaN; it keeps the selects.)
CRUSHER_LANE Float4 at_least(Float4 a, float c) {
  return Float4(std::bit_cast<F32x4>(_mm_max_ps(std::bit_cast<__m128>(a.v), _mm_set1_ps(c))));
}
CRUSHER_LANE Float4 at_most(Float4 a, float c) {
  return Float4(std::bit_cast<F32x4>(_mm_min_ps(std::bit_cast<__m128>(a.v), _mm_set1_ps(c))));
}
#endif

// floor for the staircase's t, a number in [0, 65535]: there the truncating conversion is it.
CRUSHER_LANE Float4 whole_part_of(Float4 a) {
#if defined(__aarch64__)
  return Float4(std::bit_cast<F32x4>(vrndmq_f32(std::bit_cast<float32x4_t>(a.v))));
#else
  return Float4(__builtin_convertvector(__builtin_convertvector(a.v, I32x4), F32x4));
#endif
}

// x = m * 2^e with m in [sqrt 1/2, sqrt 2), lane by lane, for positive normal doubles.
CRUSHER_LANE Double2 mantissa_of(Double2 x) {
  using namespace double_bits;
  return Double2(doubles_of(((bits_of(x.v) + REDUCTION_OFFSET) & MANTISSA) + SQRT_HALF));
}
CRUSHER_LANE Double2 exponent_of(Double2 x) {
  using namespace double_bits;
  return Double2(doubles_of(((bits_of(x.v) + REDUCTION_OFFSET) >> 52) | TWO_TO_52) - TWO_TO_52_PLUS_BIAS);
}

// q * 2^n, where the low bits of biased hold n + 1023, the biased exponent of a normal double.
CRUSHER_LANE Double2 times_power_of_two(Double2 q, Double2 biased) {
  return q * Double2(doubles_of(bits_of(biased.v) << 52));
}

CRUSHER_LANE Double2 low_half(Float4 x) {
#if defined(__aarch64__)
  return Double2(std::bit_cast<F64x2>(vcvt_f64_f32(vget_low_f32(std::bit_cast<float32x4_t>(x.v)))));
#else
  return Double2(std::bit_cast<F64x2>(_mm_cvtps_pd(std::bit_cast<__m128>(x.v))));
#endif
}
CRUSHER_LANE Double2 high_half(Float4 x) {
#if defined(__aarch64__)
  return Double2(std::bit_cast<F64x2>(vcvt_high_f64_f32(std::bit_cast<float32x4_t>(x.v))));
#else
  const __m128 v = std::bit_cast<__m128>(x.v);
  return Double2(std::bit_cast<F64x2>(_mm_cvtps_pd(_mm_movehl_ps(v, v))));
#endif
}
CRUSHER_LANE Float4 from_halves(Double2 low, Double2 high) {
#if defined(__aarch64__)
  const float64x2_t l = std::bit_cast<float64x2_t>(low.v);
  return Float4(std::bit_cast<F32x4>(vcvt_high_f32_f64(vcvt_f32_f64(l), std::bit_cast<float64x2_t>(high.v))));
#else
  const __m128 l = _mm_cvtpd_ps(std::bit_cast<__m128d>(low.v));
  return Float4(std::bit_cast<F32x4>(_mm_movelh_ps(l, _mm_cvtpd_ps(std::bit_cast<__m128d>(high.v)))));
#endif
}

// Four vectors of four, as the AVX2 set holds four of eight: fewer leave the units waiting on
// the power function's latencies, more spill.
using Float16 = Pair<Pair<Float4>>;

CRUSHER_LANE Float16 power_of(Float16 x, float y) { return power_of_pair(x, y); }

}  // namespace

template <>
struct LaneTraits<Float4> {
  static constexpr std::size_t WIDTH = 4;
  CRUSHER_LANE static Float4 load(const float* p) {
    F32x4 v;
    std::memcpy(&v, p, sizeof v);
    return Float4(v);
  }
  CRUSHER_LANE static void store(float* p, Float4 v) { std::memcpy(p, &v.v, sizeof v.v); }
  CRUSHER_LANE static Float4 time(std::uint32_t t) {
    return Float4(__builtin_convertvector(I32x4{0, 1, 2, 3} + static_cast<std::int32_t>(t), F32x4));
  }
};

}  // namespace crusher

#endif
