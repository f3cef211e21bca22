/*
 * Checks how a requested zoom, or a window size against a base size, snaps to a fixed set of
 * steps, including zero, NaN and extreme ratios.
 */
#include "host/zoom.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillframe;

TEST(Zoom, NearestStepTiesGoToTheSmallerStep) {
  struct Case {
    float z, expected;
  };
  const Case cases[] = {{0.8f, 0.75f},  {0.875f, 0.75f}, {0.876f, 1.0f}, {1.374f, 1.25f},
                        {1.375f, 1.25f}, {1.75f, 1.5f},   {3.0f, 2.0f},   {0.0f, 0.75f},
                        {1.1f, 1.0f},   {1.125f, 1.0f},  {1.9f, 2.0f},   {NAN, 0.75f}};
  for (const auto& c : cases) EXPECT_EQ(nearest_zoom(c.z), c.expected) << c.z;
}

TEST(Zoom, SizesSnapByTheGeometricMean) {
  EXPECT_EQ(zoom_for_size(1290, 150, 1290, 150), 1.0f);
  EXPECT_EQ(zoom_for_size(1290, 150, 1935, 225), 1.5f);
  // The ratios are 1.163 and 1, with a geometric mean of about 1.078, below the 1.125 midpoint, so
  // 1.0; width alone would give 1.25.
  EXPECT_EQ(zoom_for_size(1290, 150, 1500, 150), 1.0f);
  EXPECT_EQ(zoom_for_size(1290, 150, 1000, 150), 1.0f);
  EXPECT_EQ(zoom_for_size(1290, 150, 900, 120), 0.75f);
  EXPECT_EQ(zoom_for_size(1290, 150, 0, 0), 0.75f);
  EXPECT_EQ(zoom_for_size(0, 0, 100, 100), 1.0f);  // infinite ratio
  // A host scale of 1e-40 turns a real size into a finite ratio far beyond float's range.
  EXPECT_EQ(zoom_for_size(1290, 150, 1290 / 1e-40, 150 / 1e-40), 2.0f);
  EXPECT_EQ(zoom_for_size(1290, 150, 1290 * 1e-40, 150 * 1e-40), 0.75f);
}
