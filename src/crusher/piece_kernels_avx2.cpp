// The AVX2 piece kernels: the lane-generic formulas instantiated for thirty-two floats, a whole
// control period, held as four vectors of eight (and vectors of four doubles inside the power
// function): the four dependency chains interleave, so the long latencies of the power
// function overlap. This file alone
// is compiled for AVX2; everything it instantiates sits in an anonymous namespace, so no AVX2
// code can stand in for a portable function at link time.

#include "crusher/piece_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstdint>

#include "crusher/double_bits.h"
#include "crusher/lane_pair.h"
#include "crusher/piece_lanes.h"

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

CRUSHER_LANE Float8 operator+(Float8 a, Float8 b) { return Float8(_mm256_add_ps(a.v, b.v)); }
CRUSHER_LANE Float8 operator-(Float8 a, Float8 b) { return Float8(_mm256_sub_ps(a.v, b.v)); }
CRUSHER_LANE Float8 operator*(Float8 a, Float8 b) { return Float8(_mm256_mul_ps(a.v, b.v)); }
CRUSHER_LANE Float8 operator/(Float8 a, Float8 b) { return Float8(_mm256_div_ps(a.v, b.v)); }
CRUSHER_LANE Mask8 operator<(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
CRUSHER_LANE Mask8 operator<=(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ)}; }
CRUSHER_LANE Mask8 operator>(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
CRUSHER_LANE Mask8 operator>=(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ)}; }
CRUSHER_LANE Float8 select(Mask8 mask, Float8 a, Float8 b) { return Float8(_mm256_blendv_ps(b.v, a.v, mask.m)); }
CRUSHER_LANE Float8 whole_part_of(Float8 a) { return Float8(_mm256_floor_ps(a.v)); }
CRUSHER_LANE Float8 abs_of(Float8 a) { return Float8(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), a.v)); }
CRUSHER_LANE Float8 sign_of(Float8 a) {
  return Float8(_mm256_or_ps(_mm256_and_ps(_mm256_set1_ps(-0.0f), a.v), _mm256_set1_ps(1.0f)));
}
// maxps and minps give their second operand for ties and NaNs, as at_least and at_most want.
CRUSHER_LANE Float8 at_least(Float8 a, float c) { return Float8(_mm256_max_ps(a.v, _mm256_set1_ps(c))); }
CRUSHER_LANE Float8 at_most(Float8 a, float c) { return Float8(_mm256_min_ps(a.v, _mm256_set1_ps(c))); }

struct Mask4d {
  __m256d m;
};

struct Double4 {
  __m256d v;
  Double4() = default;
  Double4(double x) : v(_mm256_set1_pd(x)) {}  // NOLINT: as Float8
  explicit Double4(__m256d x) : v(x) {}
};

CRUSHER_LANE Double4 operator+(Double4 a, Double4 b) { return Double4(_mm256_add_pd(a.v, b.v)); }
CRUSHER_LANE Double4 operator-(Double4 a, Double4 b) { return Double4(_mm256_sub_pd(a.v, b.v)); }
CRUSHER_LANE Double4 operator*(Double4 a, Double4 b) { return Double4(_mm256_mul_pd(a.v, b.v)); }
CRUSHER_LANE Double4 operator/(Double4 a, Double4 b) { return Double4(_mm256_div_pd(a.v, b.v)); }
CRUSHER_LANE Mask4d operator<(Double4 a, Double4 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
CRUSHER_LANE Double4 select(Mask4d mask, Double4 a, Double4 b) { return Double4(_mm256_blendv_pd(b.v, a.v, mask.m)); }
CRUSHER_LANE __m256i bits_of(Double4 x) { return _mm256_castpd_si256(x.v); }
CRUSHER_LANE Double4 doubles_of(__m256i b) { return Double4(_mm256_castsi256_pd(b)); }
CRUSHER_LANE __m256i wide(std::uint64_t c) { return _mm256_set1_epi64x(static_cast<long long>(c)); }

// x = m * 2^e with m in [sqrt 1/2, sqrt 2), lane by lane, for positive normal doubles.
CRUSHER_LANE Double4 mantissa_of(Double4 x) {
  using namespace double_bits;
  const __m256i reduced = _mm256_add_epi64(bits_of(x), wide(REDUCTION_OFFSET));
  return doubles_of(_mm256_add_epi64(_mm256_and_si256(reduced, wide(MANTISSA)), wide(SQRT_HALF)));
}
CRUSHER_LANE Double4 exponent_of(Double4 x) {
  using namespace double_bits;
  const __m256i field = _mm256_srli_epi64(_mm256_add_epi64(bits_of(x), wide(REDUCTION_OFFSET)), 52);
  return doubles_of(_mm256_or_si256(field, wide(TWO_TO_52))) - Double4(TWO_TO_52_PLUS_BIAS);
}

// q * 2^n, where the low bits of biased hold n + 1023, the biased exponent of a normal double.
CRUSHER_LANE Double4 times_power_of_two(Double4 q, Double4 biased) {
  return q * doubles_of(_mm256_slli_epi64(bits_of(biased), 52));
}
CRUSHER_LANE Double4 low_half(Float8 x) { return Double4(_mm256_cvtps_pd(_mm256_castps256_ps128(x.v))); }
CRUSHER_LANE Double4 high_half(Float8 x) { return Double4(_mm256_cvtps_pd(_mm256_extractf128_ps(x.v, 1))); }
CRUSHER_LANE Float8 from_halves(Double4 low, Double4 high) {
  return Float8(_mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(low.v)), _mm256_cvtpd_ps(high.v), 1));
}

// Four vectors: fewer leave the units waiting on the power function's latencies, more spill.
using Float32 = Pair<Pair<Float8>>;

CRUSHER_LANE Float32 power_of(Float32 x, float y) { return power_of_pair(x, y); }

}  // namespace

template <>
struct LaneTraits<Float8> {
  static constexpr std::size_t WIDTH = 8;
  CRUSHER_LANE static Float8 load(const float* p) { return Float8(_mm256_loadu_ps(p)); }
  CRUSHER_LANE static void store(float* p, Float8 v) { _mm256_storeu_ps(p, v.v); }
  CRUSHER_LANE static Float8 time(std::uint32_t t) {
    const __m256i first = _mm256_set1_epi32(static_cast<int>(t));
    return Float8(_mm256_cvtepi32_ps(_mm256_add_epi32(first, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))));
  }
};

namespace {
constexpr PieceKernels AVX2{&piece_lanes::one<Float32>, &piece_lanes::mono<Float32>};
}  // namespace

const PieceKernels* avx2_kernels() { return &AVX2; }

}  // namespace crusher

#else

namespace crusher {
const PieceKernels* avx2_kernels() { return nullptr; }
}  // namespace crusher

#endif
