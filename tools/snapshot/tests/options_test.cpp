// The snapshot tool's command line: settings and steps in order, the zoom, the scale, the
// output, and one-line refusals for what it cannot use.

#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quenbury::snapshot {
namespace {

using quillframe::Key;
using quillframe::MouseButton;

// Lets a test write its arguments as a braced list. The vector lives until the call returns, and
// Options keeps its own copies of the strings.
quillframe::Result<Options> parse(std::vector<std::string_view> args) { return parse_options(args); }

// Covers the options that are not steps, each group parsed from a command line of its own.
TEST(SnapshotOptions, ReadsSettingsZoomScaleAndOutput) {
  // The two settings are kept apart by other options to show that their order survives. Both
  // numbers are exact in binary, so plain equality is enough below.
  const auto options = parse({"--set", "Gain=6 dB", "--scale", "1.5", "--zoom", "2", "--set", "Auto Gain=On",
                              "--out", "a.png"});
  ASSERT_TRUE(options) << options.error();
  EXPECT_EQ(options->scene.settings, (std::vector<ParamSetting>{{"Gain", "6 dB"}, {"Auto Gain", "On"}}));
  EXPECT_EQ(options->scene.scale, 1.5f);
  EXPECT_EQ(options->scene.zoom, 2.0f);
  EXPECT_EQ(options->output, "a.png");

  // Parameter names may contain spaces, and the parser does not check that they exist.
  const auto marks = parse({"--indicate", "Gain=mapped", "--indicate", "Bit Depth=recording", "--out", "a.png"});
  ASSERT_TRUE(marks) << marks.error();
  EXPECT_EQ(marks->scene.indications, (std::vector<Indication>{{"Gain", "mapped"}, {"Bit Depth", "recording"}}));

  // The name is in lower case, unlike the usage text's example, and is still found. The scene
  // keeps it as typed.
  const auto preset = parse({"--preset", "lo-fi/mono crush", "--out", "a.png"});
  ASSERT_TRUE(preset) << preset.error();
  EXPECT_EQ(preset->scene.preset, "lo-fi/mono crush");

  // Only the required option is given, so these are the defaults.
  const auto plain = parse({"--out", "b.png"});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->scene.scale, 1.0f);
  EXPECT_EQ(plain->scene.zoom, 1.0f);
  EXPECT_TRUE(plain->scene.settings.empty());
  EXPECT_TRUE(plain->scene.script.empty());
  // Help succeeds even though --out is missing.
  EXPECT_TRUE(parse({"--help"})->help);
}

TEST(SnapshotOptions, ReadsTheScriptInOrder) {
  // Mixes names with points and includes values that begin with a minus sign, which must not be
  // taken for options. "Ctrl+Shift+z" has its modifiers in another order than the parser's table,
  // and in "Meta++" the last plus is the key itself.
  const auto options = parse({"--move", "gain", "--wait", "600", "--press", "12.5,40", "--drag", "0,-40",
                              "--release", "--press-right", "bit_depth", "--wheel", "-2", "--key", "Escape",
                              "--key", "x", "--key", "Ctrl+Shift+z", "--key", "Meta++", "--type", "Pad é", "--out", "a.png"});
  ASSERT_TRUE(options) << options.error();
  // Comparing variants checks the kind of each step as well as its contents, so a step of the
  // wrong kind or in the wrong place fails the test.
  const std::vector<Step> expected = {
      MoveStep{{"gain", {}}},
      WaitStep{600},
      PressStep{{std::nullopt, {12.5f, 40}}, MouseButton::left()},
      DragStep{{0, -40}},
      ReleaseStep{},
      PressStep{{"bit_depth", {}}, MouseButton::right()},
      WheelStep{-2},
      KeyStep{Key::of(Key::Kind::Escape)},
      KeyStep{Key::of_char('x')},
      KeyStep{Key::of_char('z'), {.shift = true, .ctrl = true}},
      KeyStep{Key::of_char('+'), {.meta = true}},
      TypeStep{"Pad é"},
  };
  EXPECT_EQ(options->scene.script, expected);
}

// Compares whole messages, so a change of wording in the parser has to be repeated here.
TEST(SnapshotOptions, RefusesWhatItCannotUse) {
  // The part shared by the four --key refusals; each case adds the quoted text, which is the full
  // value even after a modifier has been stripped.
  const std::string key_needs =
      "--key needs a key name (Enter, Escape, ArrowUp, ...) or one character, after any of Shift+, Alt+, Ctrl+ "
      "and Meta+, not ";
  struct Case {
    std::vector<std::string_view> args;
    std::string error;
  };
  // Most cases include a valid --out so that the error can come only from the option under test.
  // "nan" and "inf" are numbers to the parser but not finite, "1e999" is too large for a float,
  // and "1," lacks its second half.
  const Case cases[] = {
      {{}, "--out FILE is required"},
      {{"--out"}, "--out needs a value"},
      {{"--out", ""}, "--out needs a file name"},
      {{"--scale", "0", "--out", "a.png"}, "--scale needs a positive number, not \"0\""},
      {{"--scale", "-1", "--out", "a.png"}, "--scale needs a positive number, not \"-1\""},
      {{"--scale", "nan", "--out", "a.png"}, "--scale needs a positive number, not \"nan\""},
      {{"--scale", "inf", "--out", "a.png"}, "--scale needs a positive number, not \"inf\""},
      {{"--scale", "2x", "--out", "a.png"}, "--scale needs a positive number, not \"2x\""},
      {{"--zoom", "3", "--out", "a.png"}, "--zoom needs one of 0.75, 1, 1.25, 1.5 and 2, not \"3\""},
      {{"--set", "Gain", "--out", "a.png"}, "--set needs NAME=TEXT, not \"Gain\""},
      {{"--preset", "Lo-Fi", "--out", "a.png"},
       "--preset needs a factory preset's GROUP/NAME (quenbury-render --presets lists them), not \"Lo-Fi\""},
      {{"--set", "=3", "--out", "a.png"}, "--set needs NAME=TEXT, not \"=3\""},
      {{"--move", "Gain Knob", "--out", "a.png"}, "--move needs a control's name or X,Y, not \"Gain Knob\""},
      {{"--press", "1,", "--out", "a.png"}, "--press needs a control's name or X,Y, not \"1,\""},
      {{"--drag", "0", "--out", "a.png"}, "--drag needs DX,DY in logical pixels, not \"0\""},
      {{"--drag", "0,nan", "--out", "a.png"}, "--drag needs DX,DY in logical pixels, not \"0,nan\""},
      {{"--wheel", "up", "--out", "a.png"}, "--wheel needs a number of lines, not \"up\""},
      {{"--wait", "-5", "--out", "a.png"}, "--wait needs a time in milliseconds, not \"-5\""},
      {{"--wait", "1e999", "--out", "a.png"}, "--wait needs a time in milliseconds, not \"1e999\""},
      {{"--key", "Hyper", "--out", "a.png"}, key_needs + "\"Hyper\""},
      {{"--key", "Shift", "--out", "a.png"}, key_needs + "\"Shift\""},
      {{"--key", "Ctrl+", "--out", "a.png"}, key_needs + "\"Ctrl+\""},
      {{"--key", "Ctrl+Hyper", "--out", "a.png"}, key_needs + "\"Ctrl+Hyper\""},
      {{"--type", "", "--out", "a.png"}, "--type needs the text to type"},
      {{"--indicate", "Gain", "--out", "a.png"},
       "--indicate needs NAME=mapped, present, playing, recording or overriding, not \"Gain\""},
      {{"--indicate", "Gain=automated", "--out", "a.png"},
       "--indicate needs NAME=mapped, present, playing, recording or overriding, not \"Gain=automated\""},
      {{"--indicate", "=mapped", "--out", "a.png"},
       "--indicate needs NAME=mapped, present, playing, recording or overriding, not \"=mapped\""},
      {{"--release", "now", "--out", "a.png"}, "unknown option now"},
  };
  for (const Case& c : cases) {
    const auto options = parse(c.args);
    // Has to be an ASSERT, because reading the error next makes sense only after a failure. It
    // ends the test at the first case wrongly accepted and prints the expected message to identify
    // it.
    ASSERT_FALSE(options) << c.error;
    // A wrong message does not stop the loop, so one run shows every mismatch up to that point and
    // beyond.
    EXPECT_EQ(options.error(), c.error);
  }
}

}  // namespace
}  // namespace quenbury::snapshot
