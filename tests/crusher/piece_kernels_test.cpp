/*
 * Checks the run-at-a-time kernels, portable and AVX2, against one formula evaluated a sample at a
 * time. A Piece describes a run: the time of its first sample, ramps for gain and dry/wet mix, and
 * optional detector levels that take the place of the gain ramp. The kernels work in place, so the
 * tests keep the untouched input, both to compute the wanted samples and to see that nothing after
 * the run was written. hostile and DetectorLevels supply the difficult inputs, and a set that
 * kernels_for does not offer is skipped.
 */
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

// Signed zeros must agree, but two not-a-numbers count as equal whatever their payload, which can
// depend on the operand order of an instruction.
bool same(float a, float b) { return bits(a) == bits(b) || (std::isnan(a) && std::isnan(b)); }

TEST(PieceKernels, TheBestSetIsTheAvx2OneWhereTheProcessorRunsIt) {
  // Null stands for a set this processor cannot run. The checks below compare addresses, so
  // best_kernels has to hand out the very same object as kernels_for or portable_kernels.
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
  // Ramps run on the piece's own time, not on i. With first_time 3, mix 0.9 and step -0.01, sample
  // 0 has t = 3 and m = 0.87.
  const float t = static_cast<float>(piece.first_time + i);
  const float m = piece.mix_start + piece.mix_step * t;
  // In mono only the wet path takes the half-sum; the dry part in the return keeps this channel's
  // own x.
  const float input = right ? (x + *right) / 2.0f : x;
  float wet;
  if (piece.highs != nullptr) {
    const float centre = (piece.highs[i] + piece.lows[i]) / 2.0f;
    // Half the range is stretched to full scale: highs 0.2 and lows -0.2 give scale 5. A range
    // narrower than 0.01 stops at scale 200, so equal highs and lows do not divide by zero.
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
  // With seed 3 and 48 samples the odd values go to 3, 8 and so on up to 38; seed 4 puts them one
  // further, so in mono the odd values of the two channels do not fall on the same sample. n must
  // not be 0.
  for (std::size_t k = 0; k < std::size(odd); ++k) x[(k * 5 + seed) % n] = odd[k];
  return x;
}

// Detector levels that reach below the drive's floor of 0.005 and above full scale.
struct DetectorLevels {
  std::vector<float> peaks, highs, lows;
  explicit DetectorLevels(std::size_t n) : peaks(n), highs(n), lows(n) {
    for (std::size_t i = 0; i < n; ++i) {
      peaks[i] = 0.001f + static_cast<float>(i % 9) * 0.19f;
      highs[i] = 0.01f * static_cast<float>(i % 7) + 0.002f * static_cast<float>(i);
      // The range runs from nothing to above 0.3: sample 10 has equal highs and lows, sample 1 is
      // 0.004 apart and under the floor, sample 0 is 0.3 apart.
      lows[i] = highs[i] - 0.004f * static_cast<float>(i % 5) - 0.3f * static_cast<float>(i % 3 == 0);
    }
  }
  // Drive 0 is the gain ramp, 1 the peaks, 2 the range envelope.
  void drive(Piece& piece, int drive) {
    // All three pointers are set on each call, so a piece reused for another drive keeps no stale
    // one. They point into this object, which must outlive the piece's use.
    piece.peaks = drive == 1 ? peaks.data() : nullptr;
    piece.highs = drive == 2 ? highs.data() : nullptr;
    piece.lows = drive == 2 ? lows.data() : nullptr;
  }
};

// Every run length up to a period and beyond, so that every tail length meets the vector
// kernels, for each kind of drive and both channel layouts, with and without denormals flushed.
TEST(PieceKernels, EverySetGivesTheScalarKernelsBitsSampleBySample) {
  // Whole and fractional depths, exponents from 0.2 to 10, and hardness below, at and above 0.5
  // take the kernels through their different cases.
  const Prepared settings[] = {
      Prepared::make({}),
      Prepared::make({.exponent = 3.1622777f, .bit_depth = 4.5f, .smoothing = 0.3f, .symmetric = true}),
      Prepared::make({.exponent = 0.2f, .bit_depth = 9.9f, .smoothing = 0.7f}),
      Prepared::make({.exponent = 1.0f, .bit_depth = 16.0f, .smoothing = 0.5f}),
      Prepared::make({.exponent = 10.0f, .bit_depth = 1.0f, .smoothing = 0.0f, .symmetric = true}),
  };
  // Eight samples more than the longest run, so that a vector store past the end changes a sample
  // that has to stay as it was.
  constexpr std::size_t N = 48;
  const std::vector<float> left_in = hostile(N, 3);
  const std::vector<float> right_in = hostile(N, 4);
  DetectorLevels levels(N);

  for (Simd simd : {Simd::Portable, Simd::Avx2}) {
    const PieceKernels* kernels = crusher::kernels_for(simd);
    if (kernels == nullptr) continue;
    const std::string set = simd == Simd::Portable ? "portable" : "avx2";
    for (bool flushed : {false, true}) {
      std::optional<quillframe::DenormalsOff> denormals_off;
      // Lives to the end of this pass, so the wanted samples are computed in the same float mode
      // as the kernels' own.
      if (flushed) denormals_off.emplace();
      for (const Prepared& p : settings)
        for (int drive = 0; drive < 3; ++drive)
          for (std::size_t count = 0; count <= 40; ++count) {
            Piece piece{.first_time = 3, .gain_start = 1.5f, .gain_step = 0.25f, .mix_start = 0.9f, .mix_step = -0.01f};
            levels.drive(piece, drive);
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
              // The channels swap roles between the two calls: the half-sum is the same, the dry
              // sample is not.
              const float want_l = inside ? expected_sample(p, piece, i, left_in[i], right_in[i]) : left_in[i];
              const float want_r = inside ? expected_sample(p, piece, i, right_in[i], left_in[i]) : right_in[i];
              ASSERT_TRUE(same(l[i], want_l)) << what << " mono left at " << i;
              ASSERT_TRUE(same(r[i], want_r)) << what << " mono right at " << i;
            }
          }
    }
  }
}

// Flat ramps (zero steps, of either sign, from starts that include -0) make the drive and the
// wet share the same at every t: runs far longer than a period, starting anywhere, give each
// sample the bits of the formula at its own t, for each drive and both layouts.
TEST(PieceKernels, FlatRampsRunAnyLengthWithEverySamplesBits) {
  const quillframe::DenormalsOff denormals_off;
  const Prepared settings[] = {
      Prepared::make({}),
      Prepared::make({.exponent = 0.31622776f, .bit_depth = 5.5f, .smoothing = 0.2f}),
  };
  // With a start of -0 and a step of +0 the formula gives +0, since -0 + 0 * t is +0. The sign can
  // reach the output: an input of -0 at mix +0 comes out as +0, but mix -0 would leave it -0, so a
  // kernel may not simply use the start as it stands.
  const Piece flat[] = {
      {.first_time = 1, .gain_start = 1.0f, .gain_step = 0.0f, .mix_start = 1.0f, .mix_step = 0.0f},
      {.first_time = 7000, .gain_start = 3.5f, .gain_step = -0.0f, .mix_start = -0.0f, .mix_step = 0.0f},
      {.first_time = 20, .gain_start = -0.0f, .gain_step = 0.0f, .mix_start = 0.45f, .mix_step = -0.0f},
  };
  // Runs of 33, 64, 101 and 300 leave tails of 1, 0, 5 and 4 samples after groups of eight, the
  // number of floats in an AVX2 register.
  constexpr std::size_t N = 300;
  const std::vector<float> left_in = hostile(N, 5);
  const std::vector<float> right_in = hostile(N, 6);
  DetectorLevels levels(N);
  for (Simd simd : {Simd::Portable, Simd::Avx2}) {
    const PieceKernels* kernels = crusher::kernels_for(simd);
    if (kernels == nullptr) continue;
    for (const Prepared& p : settings)
      for (Piece piece : flat)
        for (int drive = 0; drive < 3; ++drive)
          for (std::size_t count : {std::size_t{33}, std::size_t{64}, std::size_t{101}, N}) {
            levels.drive(piece, drive);
            const std::string what = std::string(simd == Simd::Portable ? "portable" : "avx2") + " from t " +
                                     std::to_string(piece.first_time) + " drive " + std::to_string(drive) +
                                     " count " + std::to_string(count);
            std::vector<float> l = left_in;
            kernels->one(p, piece, l.data(), count);
            std::vector<float> ml = left_in;
            std::vector<float> mr = right_in;
            kernels->mono(p, piece, ml.data(), mr.data(), count);
            for (std::size_t i = 0; i < N; ++i) {
              const bool inside = i < count;
              const float want = inside ? expected_sample(p, piece, i, left_in[i], std::nullopt) : left_in[i];
              const float want_l = inside ? expected_sample(p, piece, i, left_in[i], right_in[i]) : left_in[i];
              const float want_r = inside ? expected_sample(p, piece, i, right_in[i], left_in[i]) : right_in[i];
              ASSERT_TRUE(same(l[i], want)) << what << " one at " << i << ": " << l[i] << " != " << want;
              ASSERT_TRUE(same(ml[i], want_l)) << what << " mono left at " << i;
              ASSERT_TRUE(same(mr[i], want_r)) << what << " mono right at " << i;
            }
          }
  }
}

}  // namespace
