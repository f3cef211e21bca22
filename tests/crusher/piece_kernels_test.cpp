#include "crusher/piece_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/float_mode.h"
#include "base/numeric.h"
#include "crusher/bits.h"
#include "crusher/chain_driver.h"

using crusher::PieceKernels;
using crusher::Piece;
using crusher::Prepared;
using crusher::Simd;
using testing_support::bits;

namespace {

bool same(float a, float b) { return bits(a) == bits(b) || (std::isnan(a) && std::isnan(b)); }

TEST(PieceKernels, TheBestSetIsTheAvx2OneWhereTheProcessorRunsIt) {
  const PieceKernels* avx2 = crusher::kernels_for(Simd::Avx2);
  EXPECT_EQ(&crusher::best_kernels(), avx2 != nullptr ? avx2 : &crusher::portable_kernels());
  EXPECT_EQ(crusher::kernels_for(Simd::Portable), &crusher::portable_kernels());
#if defined(__x86_64__)
  EXPECT_EQ(avx2 != nullptr, __builtin_cpu_supports("avx2") != 0);
#else
  EXPECT_EQ(avx2, nullptr);
#endif
}

// What a piece gives for sample i, written out one sample at a time with the scalar kernel.
float expected_sample(const Prepared& p, const Piece& piece, std::size_t i, float x, std::optional<float> right) {
  using quillframe::nan_max;
  const float t = static_cast<float>(piece.first_time + i);
  const float m = piece.mix_start + piece.mix_step * t;
  const float input = right ? (x + *right) / 2.0f : x;
  float wet;
  if (piece.highs != nullptr) {
    const float centre = (piece.highs[i] + piece.lows[i]) / 2.0f;
    const float scale = 1.0f / nan_max((piece.highs[i] - piece.lows[i]) / 2.0f, 0.005f);
    wet = p.crush(input - centre, scale) + centre;
  } else if (piece.peaks != nullptr) {
    wet = p.crush(input, 1.0f / nan_max(piece.peaks[i], 0.005f));
  } else {
    wet = p.crush(input, piece.gain_start + piece.gain_step * t);
  }
  return (1.0f - m) * x + m * wet;
}

// Signals with the samples a host can send: not-a-number, infinities, denormals, huge values.
std::vector<float> hostile(std::size_t n, unsigned seed) {
  std::vector<float> x = testing_support::test_signal(n, seed);
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), 1e-40f, -1e-40f, 3e38f, 0.0f, -0.0f};
  for (std::size_t k = 0; k < std::size(odd); ++k) x[(k * 5 + seed) % n] = odd[k];
  return x;
}

// Every run length up to a period and beyond, so that every tail length meets the vector
// kernels, for each kind of drive and both channel layouts, with and without denormals flushed.
TEST(PieceKernels, EverySetGivesTheScalarKernelsBitsSampleBySample) {
  const Prepared settings[] = {
      Prepared::make({}),
      Prepared::make({.exponent = 3.1622777f, .bit_depth = 4.5f, .smoothing = 0.3f, .symmetric = true}),
      Prepared::make({.exponent = 0.2f, .bit_depth = 9.9f, .smoothing = 0.7f}),
      Prepared::make({.exponent = 1.0f, .bit_depth = 16.0f, .smoothing = 0.5f}),
      Prepared::make({.exponent = 10.0f, .bit_depth = 1.0f, .smoothing = 0.0f, .symmetric = true}),
  };
  constexpr std::size_t N = 48;
  const std::vector<float> left_in = hostile(N, 3);
  const std::vector<float> right_in = hostile(N, 4);
  // Levels that reach below the drive's floor of 0.005 and above full scale.
  std::vector<float> peaks(N);
  std::vector<float> highs(N);
  std::vector<float> lows(N);
  for (std::size_t i = 0; i < N; ++i) {
    peaks[i] = 0.001f + static_cast<float>(i % 9) * 0.19f;
    highs[i] = 0.01f * static_cast<float>(i % 7) + 0.002f * static_cast<float>(i);
    lows[i] = highs[i] - 0.004f * static_cast<float>(i % 5) - 0.3f * static_cast<float>(i % 3 == 0);
  }

  for (Simd simd : {Simd::Portable, Simd::Avx2}) {
    const PieceKernels* kernels = crusher::kernels_for(simd);
    if (kernels == nullptr) continue;
    const std::string set = simd == Simd::Portable ? "portable" : "avx2";
    for (bool flushed : {false, true}) {
      std::optional<quillframe::DenormalsOff> denormals_off;
      if (flushed) denormals_off.emplace();
      for (const Prepared& p : settings)
        for (int drive = 0; drive < 3; ++drive)
          for (std::size_t count = 0; count <= 40; ++count) {
            Piece piece{.first_time = 3, .gain_start = 1.5f, .gain_step = 0.25f, .mix_start = 0.9f, .mix_step = -0.01f};
            if (drive == 1) piece.peaks = peaks.data();
            if (drive == 2) {
              piece.highs = highs.data();
              piece.lows = lows.data();
            }
            const std::string what = set + (flushed ? " flushed" : "") + " drive " + std::to_string(drive) +
                                     " count " + std::to_string(count);
            std::vector<float> l = left_in;
            kernels->one(p, piece, l.data(), count);
            for (std::size_t i = 0; i < N; ++i) {
              const float want = i < count ? expected_sample(p, piece, i, left_in[i], std::nullopt) : left_in[i];
              ASSERT_TRUE(same(l[i], want)) << what << " one at " << i << ": " << l[i] << " != " << want;
            }
            l = left_in;
            std::vector<float> r = right_in;
            kernels->mono(p, piece, l.data(), r.data(), count);
            for (std::size_t i = 0; i < N; ++i) {
              const bool inside = i < count;
              const float want_l = inside ? expected_sample(p, piece, i, left_in[i], right_in[i]) : left_in[i];
              const float want_r = inside ? expected_sample(p, piece, i, right_in[i], left_in[i]) : right_in[i];
              ASSERT_TRUE(same(l[i], want_l)) << what << " mono left at " << i;
              ASSERT_TRUE(same(r[i], want_r)) << what << " mono right at " << i;
            }
          }
    }
  }
}

}  // namespace
