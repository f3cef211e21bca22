/*
 * Checks the scalar crush kernel, Prepared, against worked numbers and against a plainly written
 * reference. Prepared::make turns Settings into limited constants once; crush then handles one
 * sample with an input scale. The exact comparisons give the reference the library's own power
 * function, so a difference points at the formulas around it and not at the power approximation.
 * Grid supplies the settings, scales and inputs for the bit-for-bit and bounds tests, and its
 * inputs alone for the identity test.
 */
#include "crusher/crush.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/float_mode.h"
#include "base/numeric.h"
#include "crusher/bits.h"
#include "crusher/power.h"
#include "crusher/reference_kernel.h"

using crusher::Prepared;
using crusher::Settings;
using testing_support::bits;

namespace {

constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// The reference gets the raw settings and limits them itself, so a mistake in the limits of
// Prepared::make shows up as a difference instead of reaching both sides.
reference::Kernel reference_of(const Settings& s) {
  return reference::prepare(s.exponent, s.bit_depth, s.smoothing, s.symmetric);
}

struct NominalCase {
  const char* name;
  Settings settings;
  float x;
  float scale;
  float expected;
  float tolerance;
};

const Settings FOUR_BITS{};
const Settings FOUR_BITS_SYMMETRIC{.symmetric = true};

// The default settings step through 15 levels. For 0.5 asymmetric, w = (1 + 0.5) / 2 = 0.75 and
// 0.75 * 15 = 11.25 drops to 11, so the result is 2 * 11 / 15 - 1 = 7/15. Symmetric works on 0.5 *
// 15 = 7.5, which rounds up to 8/15. For 0.03 the step 8/15 is blended 0.6 to 0.4 with w = 0.515,
// giving 0.526 and so 0.052.
const NominalCase NOMINAL_CASES[] = {
    {"asymmetric half", FOUR_BITS, 0.5f, 1.0f, 7.0f / 15.0f, 1e-6f},
    {"asymmetric negative half", FOUR_BITS, -0.5f, 1.0f, -7.0f / 15.0f, 1e-6f},
    {"asymmetric inside the fade", FOUR_BITS, 0.03f, 1.0f, 0.052f, 1e-5f},
    {"asymmetric deep in the fade", FOUR_BITS, 0.001f, 1.0f, 0.0023133f, 1e-6f},
    {"asymmetric clipped", FOUR_BITS, 2.0f, 1.0f, 1.0f, 0.0f},
    {"symmetric half", FOUR_BITS_SYMMETRIC, 0.5f, 1.0f, 8.0f / 15.0f, 1e-6f},
    {"symmetric below the first level", FOUR_BITS_SYMMETRIC, 0.001f, 1.0f, 0.0f, 0.0f},
    {"asymmetric zero", FOUR_BITS, 0.0f, 1.0f, 0.0f, 0.0f},
    {"symmetric zero", FOUR_BITS_SYMMETRIC, 0.0f, 1.0f, 0.0f, 0.0f},
    {"not a number", FOUR_BITS, NAN_F, 1.0f, 0.0f, 0.0f},
    {"scale 2 reaches full scale", FOUR_BITS, 0.5f, 2.0f, 0.5f, 0.0f},
    {"smoothing 100 %", Settings{.smoothing = 1.0f}, 0.5f, 1.0f, 0.5f, 0.0f},
    {"smoothing 50 %", Settings{.smoothing = 0.5f}, 0.3f, 1.0f, 0.3125f, 1e-6f},
    {"symmetric gamma knob 0.5", Settings{.exponent = 3.1622777f, .symmetric = true}, 0.25f, 1.0f, 0.27743f, 1e-5f},
    {"bit depth 4.5", Settings{.bit_depth = 4.5f}, 0.5f, 1.0f, 0.47527f, 1e-5f},
};

TEST(CrushKernel, GivesTheNominalValues) {
  for (const NominalCase& c : NOMINAL_CASES) {
    SCOPED_TRACE(c.name);
    const Prepared p = Prepared::make(c.settings);
    const float crushed = p.crush(c.x, c.scale);
    EXPECT_NEAR(crushed, c.expected, c.tolerance);
    // The formulas with the C library's powf give the same nominal value...
    EXPECT_NEAR(reference::crush(reference_of(c.settings), c.x, c.scale, reference::library_pow), c.expected,
                c.tolerance);
    // ...and with the kernel's own power function the very same bits.
    EXPECT_EQ(bits(crushed), bits(reference::crush(reference_of(c.settings), c.x, c.scale, crusher::power)));
  }
}

TEST(CrushKernel, PrepareLimitsItsSettings) {
  // Depth 0 is raised to 1, whose count is 2^1 - 1 = 1, and smoothing 1.5 is held at 1, which
  // leaves hardness 0.
  const Prepared wild = Prepared::make({.exponent = 20.0f, .bit_depth = 0.0f, .smoothing = 1.5f});
  EXPECT_EQ(wild.exponent, 10.0f);
  EXPECT_EQ(wild.inverse_exponent, 0.1f);
  EXPECT_EQ(wild.low_count, 1.0f);
  EXPECT_EQ(wild.high_count, 1.0f);
  EXPECT_EQ(wild.fraction, 0.0f);
  EXPECT_EQ(wild.hardness, 0.0f);

  // Depth 4.5 lies between 4 and 5 bits: the counts are 2^4 - 1 = 15 and 2^5 - 1 = 31, mixed half
  // and half. A whole depth such as 16 gives the same count twice and fraction 0.
  const Prepared blend = Prepared::make({.bit_depth = 4.5f});
  EXPECT_EQ(blend.low_count, 15.0f);
  EXPECT_EQ(blend.high_count, 31.0f);
  EXPECT_EQ(blend.fraction, 0.5f);

  const Prepared deepest = Prepared::make({.bit_depth = 16.0f});
  EXPECT_EQ(deepest.low_count, 65535.0f);
  EXPECT_EQ(deepest.high_count, 65535.0f);
  EXPECT_EQ(deepest.fraction, 0.0f);

  // A not-a-number setting lands on the lower bound, not on the default: exponent 0.1, depth 1,
  // and smoothing 0, hence hardness 1.
  const Prepared unset = Prepared::make({.exponent = NAN_F, .bit_depth = NAN_F, .smoothing = NAN_F});
  EXPECT_EQ(unset.exponent, 0.1f);
  EXPECT_EQ(unset.low_count, 1.0f);
  EXPECT_EQ(unset.hardness, 1.0f);
  EXPECT_EQ(Prepared::make({.exponent = 0.01f}).exponent, 0.1f);
}

// A grid of settings and inputs that reaches every branch of the kernel.
struct Grid {
  std::vector<Settings> settings;
  // Zero, 1e-7 and not-a-number all end at the kernel's scale floor of 0.000001, while infinity
  // brings the output down to zero.
  std::vector<float> scales{0.0f, 1e-7f, NAN_F, 1.0f, 3.7f, 200.0f, INF};
  std::vector<float> inputs;

  Grid() {
    for (bool symmetric : {false, true})
      for (float depth : {1.0f, 4.0f, 4.5f, 7.3f, 16.0f})
        for (float smoothing : {0.0f, 0.2f, 0.5f, 0.75f, 1.0f})
          for (float knob : {-1.0f, -0.37f, 0.0f, 0.5f, 1.0f})
            settings.push_back({.exponent = crusher::exponent_from_knob(knob),
                                .bit_depth = depth,
                                .smoothing = smoothing,
                                .symmetric = symmetric});
    inputs = {0.0f, -0.0f, NAN_F, INF, -INF, 1e-40f, -1e-40f, 3e38f, -3e38f, 0.05f, -0.05f, 1.0f, -1.0f};
    // Steps of 7/1024 from -1.5 to just under 1.5 run past full scale into clipping. The geometric
    // series after them covers the small magnitudes that this step jumps over.
    for (int i = -1536; i <= 1536; i += 7) inputs.push_back(static_cast<float>(i) / 1024.0f);
    for (float v = 1e-6f; v < 1.0f; v *= 1.37f) {
      inputs.push_back(v);
      inputs.push_back(-v);
    }
  }
};

void expect_kernel_matches_reference() {
  const Grid grid;
  for (const Settings& s : grid.settings) {
    const Prepared p = Prepared::make(s);
    const reference::Kernel k = reference_of(s);
    for (float scale : grid.scales)
      for (float x : grid.inputs) {
        const float crushed = p.crush(x, scale);
        const float expected = reference::crush(k, x, scale, crusher::power);
        // Comparing bits tells +0 from -0, which == would not. The first difference ends the run,
        // as the grid could otherwise repeat one failure thousands of times.
        if (bits(crushed) != bits(expected)) {
          ADD_FAILURE() << "x " << x << " scale " << scale << " exponent " << s.exponent << " bits "
                        << s.bit_depth << " smoothing " << s.smoothing << " symmetric " << s.symmetric
                        << ": " << crushed << " != " << expected;
          return;
        }
      }
  }
}

TEST(CrushKernel, MatchesTheReferenceBitForBit) { expect_kernel_matches_reference(); }

TEST(CrushKernel, MatchesTheReferenceBitForBitWithDenormalsFlushed) {
  // Set before the helper starts, so that the kernel and the reference compute in the same float
  // mode.
  const quillframe::DenormalsOff denormals_off;
  expect_kernel_matches_reference();
}

TEST(CrushKernel, KeepsTheSignAndClipsAtFullScaleOverTheScale) {
  const Grid grid;
  for (const Settings& s : grid.settings) {
    const Prepared p = Prepared::make(s);
    for (float scale : grid.scales)
      for (float x : grid.inputs) {
        const float crushed = p.crush(x, scale);
        // For scale 3.7 the limit is about 0.27; scales under the floor allow up to 1e6, and an
        // infinite scale allows only 0.
        const float bound = 1.0f / quillframe::nan_max(scale, 0.000001f);
        // Has to come before the sign check, which a not-a-number result would pass because its
        // comparison is false.
        ASSERT_FALSE(std::isnan(crushed));
        ASSERT_FALSE(crushed * x < 0.0f) << x << " crushed to " << crushed;
        ASSERT_LE(std::fabs(crushed), bound * (1.0f + 1e-6f)) << x << " scale " << scale;
      }
  }
}

TEST(CrushKernel, FullSmoothingIsTheIdentityBelowFullScale) {
  const Grid grid;
  // Symmetric: the curve works on the magnitude, so the identity holds to a few float roundings
  // relative to the input, down to where x^10 of gamma 0.1 leaves the normal float range.
  for (float knob : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
    const Prepared p = Prepared::make(
        {.exponent = crusher::exponent_from_knob(knob), .bit_depth = 3.0f, .smoothing = 1.0f, .symmetric = true});
    for (float x : grid.inputs) {
      // At 0.001 the tenth power is 1e-30, still a normal float; 0.0001 would give 1e-40, a
      // denormal. The negated test also skips not-a-number.
      if (!(std::fabs(x) <= 1.0f && std::fabs(x) >= 0.001f)) continue;
      EXPECT_NEAR(p.crush(x, 1.0f), x, 4e-6f * std::fabs(x)) << "knob " << knob;
    }
  }
  // Asymmetric: the curve value is moved into 0..1 as (1 + v) / 2, so the identity holds to a
  // few roundings of full scale; for gamma below 1 the way back through x^g magnifies them.
  for (float knob : {0.0f, 0.5f, 1.0f}) {
    // With hardness 0 the staircase returns (n + r) / count, which is its own input again, so even
    // depth 3 leaves no steps.
    const Prepared p = Prepared::make({.exponent = crusher::exponent_from_knob(knob), .bit_depth = 3.0f, .smoothing = 1.0f});
    for (float x : grid.inputs) {
      if (!(std::fabs(x) <= 1.0f)) continue;
      EXPECT_NEAR(p.crush(x, 1.0f), x, 2e-6f) << "knob " << knob;
    }
  }
}

}  // namespace

// The kernel takes hard steps (no smoothing) straight from the rounding step: the blend
// smooth + (step - smooth) * 1 gives the step exactly. Below r = 0.5 it is smooth - smooth, zero
// for any number (checked on a sample); from 0.5 on it needs the smoothstep to be at least 0.5,
// checked for every float.
TEST(CrushKernel, HardStepsAreTheRoundingStepForEveryFraction) {
  // Positive floats are ordered like their bit patterns, so counting b up moves r up from 0 to
  // just below 1.
  const std::uint32_t half = std::bit_cast<std::uint32_t>(0.5f);
  for (std::uint32_t b = 0; b < std::bit_cast<std::uint32_t>(1.0f); b += b < half ? 4099 : 1) {
    const float r = std::bit_cast<float>(b);
    const float smooth = r * r * (3.0f - 2.0f * r);
    const float step = r >= 0.5f ? 1.0f : 0.0f;
    // The last factor is the kernel's 2 * (k - 0.5) at hardness k = 1. For r = 0.25 smooth is
    // 0.15625 and the sum is 0; for r = 0.5 smooth is 0.5 and 0.5 + 0.5 gives 1.
    const float blended = smooth + (step - smooth) * (2.0f * (1.0f - 0.5f));
    if (bits(blended) != bits(step)) FAIL() << "r " << r << " blends to " << blended;
  }
}
