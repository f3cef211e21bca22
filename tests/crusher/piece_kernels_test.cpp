#include "crusher/piece_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "base/float_mode.h"
#include "crusher/bits.h"
#include "crusher/chain_driver.h"

using crusher::PieceKernels;
using crusher::Prepared;
using crusher::Piece;
using testing_support::bits;

namespace {

bool same(float a, float b) { return bits(a) == bits(b) || (std::isnan(a) && std::isnan(b)); }

TEST(PieceKernels, TheBestSetIsTheVectorOneWhereTheProcessorRunsIt) {
  if (crusher::avx2_kernels() == nullptr || !__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
  EXPECT_EQ(&crusher::best_kernels(), crusher::avx2_kernels());
}

// Every run length up to a period and beyond, so that every tail length meets the vector
// kernels, for each kind of drive and both channel layouts.
TEST(PieceKernels, VectorAndPortableGiveTheSameBits) {
  const PieceKernels* vector = crusher::avx2_kernels();
  if (vector == nullptr || !__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
  const PieceKernels& portable = crusher::portable_kernels();
  const quillframe::DenormalsOff denormals_off;

  const Prepared settings[] = {
      Prepared::make({}),
      Prepared::make({.exponent = 3.1622777f, .bit_depth = 4.5f, .smoothing = 0.3f, .symmetric = true}),
      Prepared::make({.exponent = 0.2f, .bit_depth = 9.9f, .smoothing = 0.7f}),
  };
  const std::vector<float> left_in = testing_support::test_signal(48, 3);
  const std::vector<float> right_in = testing_support::test_signal(48, 4);
  std::vector<float> scales(48);
  std::vector<float> centres(48);
  for (std::size_t i = 0; i < 48; ++i) {
    scales[i] = 0.5f + static_cast<float>(i) * 0.37f;
    centres[i] = 0.01f * static_cast<float>(i % 7) - 0.03f;
  }

  for (const Prepared& p : settings)
    for (int drive = 0; drive < 3; ++drive)
      for (std::size_t count = 0; count <= 40; ++count) {
        Piece piece{.first_time = 3, .gain_start = 1.5f, .gain_step = 0.25f, .mix_start = 0.9f, .mix_step = -0.01f};
        if (drive > 0) piece.scales = scales.data();
        if (drive > 1) piece.centres = centres.data();
        std::vector<float> a = left_in, b = left_in, ar = right_in, br = right_in;
        vector->one(p, piece, a.data(), count);
        portable.one(p, piece, b.data(), count);
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(same(a[i], b[i])) << "one, count " << count << " at " << i;
        a = left_in;
        b = left_in;
        vector->mono(p, piece, a.data(), ar.data(), count);
        portable.mono(p, piece, b.data(), br.data(), count);
        for (std::size_t i = 0; i < a.size(); ++i) {
          ASSERT_TRUE(same(a[i], b[i])) << "mono left, count " << count << " at " << i;
          ASSERT_TRUE(same(ar[i], br[i])) << "mono right, count " << count << " at " << i;
        }
      }
}

}  // namespace
