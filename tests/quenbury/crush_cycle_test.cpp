// The curve view's cycle: a sine sampled at cell centres, and the crushed sine rescaled so that
// settings which leave the signal alone draw it exactly over the sine.

#include "crusher/crush_cycle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

namespace crusher {
namespace {

TEST(CrushCycle, TheDrySineIsOneCycleAtCellCentres) {
  const auto points = crush_cycle({}, 140);
  ASSERT_EQ(points.size(), 140u);
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_FLOAT_EQ(points[i].dry, static_cast<float>(std::sin((i + 0.5) * 2 * std::numbers::pi / 140)));
  }
  EXPECT_TRUE(crush_cycle({}, 0).empty());
}

TEST(CrushCycle, FullSmoothingOrNoMixDrawTheCurveOverTheSine) {
  CycleSettings smooth;
  smooth.smoothing_percent = 100;
  for (const auto& p : crush_cycle(smooth, 200)) EXPECT_NEAR(p.curve, p.dry, 1e-5);
  CycleSettings dry_only;
  dry_only.bit_depth = 1;
  dry_only.gamma_knob = 0.7f;
  dry_only.gain_db = 14;
  dry_only.mix_percent = 0;
  for (const auto& p : crush_cycle(dry_only, 200)) EXPECT_NEAR(p.curve, p.dry, 1e-6);
}

TEST(CrushCycle, HardStepsGiveAStaircaseOfAtMostTheLevelCount) {
  CycleSettings crushed;
  crushed.bit_depth = 3;  // levels at 2i/7 − 1: four magnitudes on each side, or zero across it
  std::set<float> levels;
  float largest_error = 0;
  for (const auto& p : crush_cycle(crushed, 400)) {
    if (std::fabs(p.dry) < 0.1f) continue;  // near zero the kernel fades the steps out
    levels.insert(p.curve);
    largest_error = std::fmax(largest_error, std::fabs(p.curve - p.dry));
  }
  EXPECT_LE(levels.size(), 9u);
  EXPECT_GE(levels.size(), 4u);
  EXPECT_GT(largest_error, 0.05f);
}

TEST(CrushCycle, AutoGainIgnoresTheGainKnob) {
  CycleSettings quiet;
  quiet.auto_gain = true;
  CycleSettings loud = quiet;
  loud.gain_db = 20;
  const auto a = crush_cycle(quiet, 64);
  const auto b = crush_cycle(loud, 64);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].curve, b[i].curve);
  CycleSettings manual = loud;
  manual.auto_gain = false;
  EXPECT_NE(crush_cycle(manual, 64)[5].curve, b[5].curve);
}

}  // namespace
}  // namespace crusher
