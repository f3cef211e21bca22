// The desktop scale from an X resource database: Xft.dpi over 96 to the nearest quarter.

#include "host/desktop_scale.h"

#include <gtest/gtest.h>

namespace quillframe {
namespace {

// Each text goes through scale_from_resources and is compared with the quarter nearest to dpi /
// 96. For instance 100.8 / 96 is 1.05 and becomes 1.0, while 9600 / 96 is 100 and gives no scale.
// The resource name has to match in full, so neither Xft.dpix nor the wildcard *dpi counts.
TEST(DesktopScale, ComesFromXftDpiToTheNearestQuarter) {
  struct Case {
    const char* resources;
    std::optional<double> scale;
  };
  const Case cases[] = {
      {"Xft.dpi:\t96\n", 1.0},
      {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2.0},
      {"Xft.dpi: 144", 1.5},
      {"Xft.dpi:\t120\n", 1.25},
      {"Xft.dpi:\t108\n", 1.25},  // 1.125 rounds away from zero
      {"Xft.dpi:\t100.8\n", 1.0},
      {"Xft.dpi:\t0\n", std::nullopt},
      {"Xft.dpi:\t9600\n", std::nullopt},
      {"Xft.dpi:\tlots\n", std::nullopt},
      {"Xft.dpi:\t-96\n", std::nullopt},
      {"Xft.dpix:\t192\n", std::nullopt},
      {"*dpi:\t192\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(scale_from_resources(c.resources), c.scale) << c.resources;
}

// Both ends of the range are accepted, and 0.49 and 4.01 fall just outside them.
TEST(DesktopScale, AcceptsHalfToFour) {
  EXPECT_TRUE(acceptable_scale(0.5));
  EXPECT_TRUE(acceptable_scale(4.0));
  for (double scale : {0.49, 4.01, 0.0, -1.0, 1e308, 5e-324}) EXPECT_FALSE(acceptable_scale(scale)) << scale;
}

}  // namespace
}  // namespace quillframe
