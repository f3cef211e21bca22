// The AVX2 piece kernels: the lane-generic formulas instantiated for eight floats (and four
// doubles inside the power function). This file alone is compiled for AVX2; everything it
// instantiates sits in an anonymous namespace, so no AVX2 code can stand in for a portable
// function at link time.

#include "crusher/piece_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include "crusher/piece_lanes.h"
#include "crusher/power_series.h"

namespace crusher {
namespace {

struct Mask8 {
  __m256 m;
};

struct Float8 {
  __m256 v;
  Float8() = default;
  Float8(float x) : v(_mm256_set1_ps(x)) {}  // NOLINT: constants read like numbers in the formulas
  explicit Float8(__m256 x) : v(x) {}
};

inline Float8 operator+(Float8 a, Float8 b) { return Float8(_mm256_add_ps(a.v, b.v)); }
inline Float8 operator-(Float8 a, Float8 b) { return Float8(_mm256_sub_ps(a.v, b.v)); }
inline Float8 operator*(Float8 a, Float8 b) { return Float8(_mm256_mul_ps(a.v, b.v)); }
inline Float8 operator/(Float8 a, Float8 b) { return Float8(_mm256_div_ps(a.v, b.v)); }
inline Mask8 operator<(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
inline Mask8 operator<=(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ)}; }
inline Mask8 operator>(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
inline Mask8 operator>=(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ)}; }
inline Float8 select(Mask8 mask, Float8 a, Float8 b) { return Float8(_mm256_blendv_ps(b.v, a.v, mask.m)); }
inline Mask8 either(Mask8 a, Mask8 b) { return {_mm256_or_ps(a.m, b.m)}; }
inline Float8 floor_of(Float8 a) { return Float8(_mm256_floor_ps(a.v)); }
inline Float8 abs_of(Float8 a) { return Float8(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), a.v)); }

struct Mask4d {
  __m256d m;
};

struct Double4 {
  __m256d v;
  Double4() = default;
  Double4(double x) : v(_mm256_set1_pd(x)) {}  // NOLINT: as Float8
  explicit Double4(__m256d x) : v(x) {}
};

inline Double4 operator+(Double4 a, Double4 b) { return Double4(_mm256_add_pd(a.v, b.v)); }
inline Double4 operator-(Double4 a, Double4 b) { return Double4(_mm256_sub_pd(a.v, b.v)); }
inline Double4 operator*(Double4 a, Double4 b) { return Double4(_mm256_mul_pd(a.v, b.v)); }
inline Double4 operator/(Double4 a, Double4 b) { return Double4(_mm256_div_pd(a.v, b.v)); }
inline Mask4d operator<(Double4 a, Double4 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
inline Mask4d operator>(Double4 a, Double4 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GT_OQ)}; }
inline Double4 select(Mask4d mask, Double4 a, Double4 b) { return Double4(_mm256_blendv_pd(b.v, a.v, mask.m)); }
inline Double4 round_nearest(Double4 a) { return Double4(_mm256_round_pd(a.v, _MM_FROUND_CUR_DIRECTION)); }

inline Double4 times_power_of_two(Double4 q, Double4 n) {
  const __m256i wide = _mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(n.v));
  const __m256i biased = _mm256_add_epi64(wide, _mm256_set1_epi64x(1023));
  return q * Double4(_mm256_castsi256_pd(_mm256_slli_epi64(biased, 52)));
}

// The portable power function's steps, on four doubles; inputs are positive.
inline Double4 power4(Double4 x, Double4 y) {
  const __m256i bits = _mm256_castpd_si256(x.v);
  const Double4 mantissa(_mm256_castsi256_pd(_mm256_or_si256(
      _mm256_and_si256(bits, _mm256_set1_epi64x(0x000F'FFFF'FFFF'FFFFll)), _mm256_set1_epi64x(0x3FF0'0000'0000'0000ll))));
  // The exponent field as a double: placed below the mantissa of 2^52, then 2^52 taken away.
  constexpr long long TWO_TO_52_BITS = 0x4330'0000'0000'0000ll;
  const Double4 field(_mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(bits, 52), _mm256_set1_epi64x(TWO_TO_52_BITS))));
  const Double4 exponent = (field - Double4(4503599627370496.0)) - Double4(1023.0);
  return power_series::exp2_of(y * power_series::log2_of(mantissa, exponent));
}

inline Float8 power_of(Float8 x, float y) {
  if (y == 1.0f) return x;
  const Double4 yd(static_cast<double>(y));
  const __m128 low = _mm256_cvtpd_ps(power4(Double4(_mm256_cvtps_pd(_mm256_castps256_ps128(x.v))), yd).v);
  const __m128 high = _mm256_cvtpd_ps(power4(Double4(_mm256_cvtps_pd(_mm256_extractf128_ps(x.v, 1))), yd).v);
  const Float8 result(_mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1));
  return select(x > Float8(0.0f), result, Float8(0.0f));
}

}  // namespace

template <>
struct LaneTraits<Float8> {
  static constexpr std::size_t WIDTH = 8;
  static Float8 load(const float* p) { return Float8(_mm256_loadu_ps(p)); }
  static void store(float* p, Float8 v) { _mm256_storeu_ps(p, v.v); }
  static Float8 time(std::uint32_t t) {
    const __m256i first = _mm256_set1_epi32(static_cast<int>(t));
    return Float8(_mm256_cvtepi32_ps(_mm256_add_epi32(first, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))));
  }
};

namespace {
constexpr PieceKernels AVX2{&piece_lanes::one<Float8>, &piece_lanes::mono<Float8>};
}  // namespace

const PieceKernels* avx2_kernels() { return &AVX2; }

}  // namespace crusher

#else

namespace crusher {
const PieceKernels* avx2_kernels() { return nullptr; }
}  // namespace crusher

#endif
