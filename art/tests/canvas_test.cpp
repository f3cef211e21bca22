// The painter's canvas reports a picture it could not write in full, so the build stops instead
// of embedding a cut-off PNG.
#include <gtest/gtest.h>

#include <filesystem>

#include "painter/canvas.h"

namespace {

TEST(Canvas, AFileThatCannotBeCompletedIsAnError) {
  // /dev/full takes buffered writes and refuses them when the file is closed.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const quenbury::art::Canvas canvas(4, 4, 1.0);
  EXPECT_FALSE(canvas.write_png("/dev/full"));
}

}  // namespace
