// The snapshot tool's command line: settings in order, the scale, the output, and one-line
// refusals for what it cannot use.

#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quenbury::snapshot {
namespace {

quillframe::Result<Options> parse(std::vector<std::string_view> args) { return parse_options(args); }

TEST(SnapshotOptions, ReadsSettingsScaleAndOutput) {
  const auto options = parse({"--set", "Gain=6 dB", "--scale", "1.5", "--set", "Auto Gain=On", "--out", "a.png"});
  ASSERT_TRUE(options) << options.error();
  EXPECT_EQ(options->settings,
            (std::vector<ParamSetting>{{"Gain", "6 dB"}, {"Auto Gain", "On"}}));
  EXPECT_EQ(options->scale, 1.5f);
  EXPECT_EQ(options->output, "a.png");

  const auto plain = parse({"--out", "b.png"});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->scale, 1.0f);
  EXPECT_TRUE(plain->settings.empty());
  EXPECT_TRUE(parse({"--help"})->help);
}

TEST(SnapshotOptions, RefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string_view> args;
    std::string error;
  };
  const Case cases[] = {
      {{}, "--out FILE is required"},
      {{"--out"}, "--out needs a value"},
      {{"--out", ""}, "--out needs a file name"},
      {{"--scale", "0", "--out", "a.png"}, "--scale needs a positive number, not 0"},
      {{"--scale", "-1", "--out", "a.png"}, "--scale needs a positive number, not -1"},
      {{"--scale", "nan", "--out", "a.png"}, "--scale needs a positive number, not nan"},
      {{"--scale", "inf", "--out", "a.png"}, "--scale needs a positive number, not inf"},
      {{"--scale", "2x", "--out", "a.png"}, "--scale needs a positive number, not 2x"},
      {{"--set", "Gain", "--out", "a.png"}, "--set needs NAME=TEXT, not Gain"},
      {{"--set", "=3", "--out", "a.png"}, "--set needs NAME=TEXT, not =3"},
      {{"--zoom", "2"}, "unknown option --zoom"},
  };
  for (const Case& c : cases) {
    const auto options = parse(c.args);
    ASSERT_FALSE(options) << c.error;
    EXPECT_EQ(options.error(), c.error);
  }
}

}  // namespace
}  // namespace quenbury::snapshot
