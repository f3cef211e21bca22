// The renderer end to end with the built Quenbury.clap: a synthesised file through the tool.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "tool_runner.h"

namespace quenbury::render::testing {
namespace {

// Makes a fresh demo file for each test and runs the real tool on it as a separate program, so
// tests compare exit codes, printed text and the samples of the files written.
class QuenburyEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_ = scratch_.path("demo.wav");
    const ToolRun made = run_tool(RENDER_TOOL, {"--demo", demo_});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    // A float copy, so that results are compared before any PCM rounding.
    AudioData demo = read_audio(demo_);
    // Only the file format changes; the samples stay as they were read from the demo file.
    demo.format.sndfile_format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    float_demo_ = scratch_.path("demo-float.wav");
    write_audio(float_demo_, demo);
  }

  // The plug-in goes first and the two files last, so args holds options only. It returns the run
  // unchecked, since some tests expect it to fail.
  ToolRun crush(std::vector<std::string> args, const std::string& in, const std::string& out) {
    args.insert(args.begin(), {"--plugin", QUENBURY_PLUGIN});
    args.push_back(in);
    args.push_back(out);
    return run_tool(RENDER_TOOL, args);
  }

  // Runs with the settings into a fresh file and gives what it wrote.
  AudioData crushed(const std::vector<std::string>& settings) {
    // A new name for each run keeps one result from overwriting another when a single comparison
    // calls this twice.
    const std::string out = scratch_.path("out-" + std::to_string(++runs_) + ".wav");
    std::vector<std::string> args;
    for (const auto& setting : settings) args.insert(args.end(), {"--set", setting});
    const ToolRun run = crush(args, float_demo_, out);
    // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT.
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return read_audio(out);
  }

  ScratchFolder scratch_;
  std::string demo_;
  std::string float_demo_;
  int runs_ = 0;
};

TEST_F(QuenburyEndToEnd, KeepsTheShapeOfTheFileAndReportsIt) {
  const std::string out = scratch_.path("crushed.wav");
  const ToolRun run = crush({"--set", "Bit Depth=4 bits", "--set", "Gamma=2.00", "--set",
                             "Smoothing=20 %"}, demo_, out);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const AudioData in = read_audio(demo_);
  const AudioData result = read_audio(out);
  EXPECT_EQ(result.format.sndfile_format, in.format.sndfile_format);
  EXPECT_EQ(result.format.sample_rate, in.format.sample_rate);
  EXPECT_EQ(result.format.channels, 2u);
  EXPECT_EQ(result.frames(), in.frames());
  // rfind with position 0 tests for a prefix, so the output peak is left open. The numbers follow
  // from the demo: 192000 frames are 4 seconds at 48000 Hz, and a peak of 0.8 is 20 * log10(0.8),
  // about -1.9 dBFS.
  EXPECT_EQ(run.out.rfind("192000 frames, 2 channels at 48000 Hz: peak in 0.8000 (-1.9 dBFS), "
                          "peak out ", 0), 0u) << run.out;

  // Mono stays mono.
  AudioData mono{{48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16}, {}};
  // Takes the left channel of each fourth frame, so the mono file has 48000 frames. Its sound does
  // not matter here, only its channel count and length.
  for (size_t f = 0; f < in.frames(); f += 4) mono.samples.push_back(in.at(f, 0));
  write_audio(scratch_.path("mono.wav"), mono);
  ASSERT_EQ(crush({}, scratch_.path("mono.wav"), scratch_.path("mono-out.wav")).exit_code, 0);
  const AudioData mono_out = read_audio(scratch_.path("mono-out.wav"));
  EXPECT_EQ(mono_out.format.channels, 1u);
  EXPECT_EQ(mono_out.frames(), mono.frames());
}

TEST_F(QuenburyEndToEnd, SettingsReachTheSound) {
  const AudioData in = read_audio(float_demo_);
  // Symmetric hard steps at 4 bits: every sample is a multiple of 1/15 and there are few levels.
  const AudioData four = crushed({"Crush Mode=Symmetric", "Bit Depth=4 bits"});
  ASSERT_EQ(four.samples.size(), in.samples.size());
  for (float sample : four.samples) {
    // Fifteen times the sample must be a whole number; the small tolerance covers float rounding.
    ASSERT_NEAR(sample * 15, std::round(sample * 15), 1e-3) << sample;
  }
  const AudioData eight = crushed({"Crush Mode=Symmetric", "Bit Depth=8 bits"});
  auto levels = [](const AudioData& audio) {
    std::vector<float> first;
    for (size_t f = 0; f < audio.frames(); ++f) first.push_back(audio.at(f, 0));
    std::sort(first.begin(), first.end());
    // unique drops only equal neighbours, so the sort has to come first for this to count distinct
    // levels.
    return std::distance(first.begin(), std::unique(first.begin(), first.end()));
  };
  // The multiples of 1/15 from -15/15 to 15/15 are 31 levels at most.
  EXPECT_LE(levels(four), 31);
  EXPECT_GT(levels(eight), 2 * levels(four));

  // Mix 0 % gives the input back; Mono gives both channels the same sound.
  EXPECT_EQ(crushed({"Mix=0 %", "Bit Depth=2 bits"}).samples, in.samples);
  const AudioData mono = crushed({"Stereo=Mono"});
  for (size_t f = 0; f < mono.frames(); ++f) ASSERT_EQ(mono.at(f, 0), mono.at(f, 1)) << f;
  EXPECT_NE(crushed({}).samples, crushed({"Gamma=3.00"}).samples);
}

TEST_F(QuenburyEndToEnd, PresetsSetEveryValueAndSettingsComeAfter) {
  // A preset file with the values of a few settings crushes exactly as the settings do.
  const std::string file = scratch_.path("mine.preset");
  // The p numbers are parameter ids with stored values, matching the three texts in the comparison
  // below. The temporary stream closes at the end of this statement, so the file is complete
  // before the tool reads it.
  std::ofstream(file) << "product = Quenbury\nversion = 0.3.1\nname = Mine\np4 = 3\np6 = 1\np8 = 0\n";
  const std::string out = scratch_.path("preset.wav");
  ASSERT_EQ(crush({"--preset", file}, float_demo_, out).exit_code, 0);
  EXPECT_EQ(read_audio(out).samples, crushed({"Bit Depth=3 bits", "Crush Mode=Symmetric", "Stereo=Mono"}).samples);

  // A factory preset differs from the defaults; --set after it overrides it.
  const std::string fuzz = scratch_.path("fuzz.wav");
  // The name is written in lower case here and in its listed case below; both must find the
  // preset.
  ASSERT_EQ(crush({"--preset", "extreme/2-bit fuzz"}, float_demo_, fuzz).exit_code, 0);
  EXPECT_NE(read_audio(fuzz).samples, crushed({}).samples);
  const std::string dry = scratch_.path("dry.wav");
  ASSERT_EQ(crush({"--preset", "Extreme/2-Bit Fuzz", "--set", "Mix=0 %"}, float_demo_, dry).exit_code, 0);
  // With Mix at 0 % the output equals the input whatever the preset holds, so equality shows that
  // the setting was applied after the preset.
  EXPECT_EQ(read_audio(dry).samples, read_audio(float_demo_).samples);

  const ToolRun list = run_tool(RENDER_TOOL, {"--presets"});
  EXPECT_EQ(list.exit_code, 0);
  EXPECT_NE(list.out.find("Extreme/2-Bit Fuzz  "), std::string::npos) << list.out;
}

TEST_F(QuenburyEndToEnd, PresetsThatDoNotFitAreRefused) {
  const std::string old = scratch_.path("old.preset");
  std::ofstream(old) << "product = Quenbury\nversion = 0.2.4\nname = Old\n";
  const std::string bad = scratch_.path("bad.preset");
  std::ofstream(bad) << "name = Bad\np1 = loud\n";
  const struct {
    std::string preset;
    std::string error;
  } cases[] = {
      {old, "quenbury-render: \"" + old + "\": the preset is refused: it was made by Quenbury 0.2.4; this is 0.3.1, "
            "which reads 0.3.x\n"},
      {bad, "quenbury-render: \"" + bad + "\": the preset does not read: line 2: \"loud\" is not a number\n"},
      {"Nowhere/None", "quenbury-render: cannot read the preset \"Nowhere/None\": No such file or directory (nor is "
                       "it a factory preset; see --presets)\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = crush({"--preset", c.preset}, float_demo_, scratch_.path("never.wav"));
    // A preset that cannot be used ends with exit code 1, whereas a bad --set ends with 2 in the
    // last test.
    EXPECT_EQ(run.exit_code, 1) << c.preset;
    EXPECT_EQ(run.err, c.error);
  }
}

TEST_F(QuenburyEndToEnd, TheBlockSizeDoesNotChangeTheSound) {
  // Decay at 20 ms spans 960 frames at 48000 Hz, far more than a 7-frame block, so the plug-in has
  // to carry its state from block to block for the results to agree.
  const std::vector<std::string> settings = {"--set", "Auto Gain=On", "--set", "Decay=20 ms"};
  auto with_block = [&](const char* block) {
    std::vector<std::string> args = settings;
    args.insert(args.end(), {"--block", block});
    const std::string out = scratch_.path(std::string("block-") + block + ".wav");
    EXPECT_EQ(crush(args, float_demo_, out).exit_code, 0) << block;
    return read_audio(out).samples;
  };
  const auto reference = with_block("512");
  // 7 does not divide 192000 (27428 blocks leave 4 frames) and neither does 65536, so both runs
  // also end on a short block.
  EXPECT_EQ(with_block("7"), reference);
  EXPECT_EQ(with_block("65536"), reference);
}

TEST_F(QuenburyEndToEnd, StateCarriesTheSettings) {
  const std::string state = scratch_.path("six.state");
  // This run names no audio files; it only applies the settings and saves the state.
  const ToolRun saved = run_tool(RENDER_TOOL, {"--plugin", QUENBURY_PLUGIN, "--set",
                                               "Bit Depth=6 bits", "--set", "Detect=Peak",
                                               "--save-state", state});
  ASSERT_EQ(saved.exit_code, 0) << saved.err;
  std::ifstream file(state, std::ios::binary);
  const std::string blob((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(blob.substr(0, 4), "QLFM");

  const ToolRun loaded = crush({"--state", state}, float_demo_, scratch_.path("from-state.wav"));
  ASSERT_EQ(loaded.exit_code, 0) << loaded.err;
  // Loading the state must give exactly the samples that the same settings give directly.
  EXPECT_EQ(read_audio(scratch_.path("from-state.wav")).samples,
            crushed({"Bit Depth=6 bits", "Detect=Peak"}).samples);
  // Shows that the bit depth really changes the sound; without that, the equality above would
  // prove little.
  EXPECT_NE(crushed({}).samples, crushed({"Bit Depth=6 bits"}).samples);
}

TEST_F(QuenburyEndToEnd, BadSettingsFailWithTheRightLine) {
  const std::string out = scratch_.path("never.wav");
  const struct {
    std::string setting;
    std::string line;
  } cases[] = {
      {"Stereo=Quad", "\"Stereo\" does not accept \"Quad\"; give one of Mono, Separate, Linked"},
      {"Gamma=steep", "\"Gamma\" does not accept \"steep\"; give a value from 0.10 to 10.00"},
      {"Bit Depth=", "\"Bit Depth\" does not accept \"\"; give a value from 1.0 bits to 16.0 bits"},
      {"Depth=4", "unknown parameter \"Depth\"; the parameters are \"Gain\", \"Auto Gain\", "
                  "\"Gamma\", \"Bit Depth\", \"Smoothing\", \"Crush Mode\", \"Mix\", \"Stereo\", "
                  "\"Decay\", \"Detect\""},
  };
  for (const auto& c : cases) {
    const ToolRun run = crush({"--set", c.setting}, demo_, out);
    // Bad settings end with exit code 2, and the error output is this one line and nothing else.
    EXPECT_EQ(run.exit_code, 2) << c.setting;
    EXPECT_EQ(run.err, "quenbury-render: " + c.line + "\n");
  }
  // The file has the right first four bytes and nothing after them, so the refusal has to come
  // from loading the rest.
  std::ofstream(scratch_.path("junk.state")) << "QLFM";
  const ToolRun junk = crush({"--state", scratch_.path("junk.state")}, demo_, out);
  EXPECT_EQ(junk.exit_code, 1);
  const std::string ours = "quenbury-render: cannot load the state in \"" +
                           scratch_.path("junk.state") + "\": the plug-in refused the state\n";
  // The sizes are unsigned: with a shorter text the subtraction below would wrap and substr would
  // throw, so the length is checked first.
  ASSERT_GE(junk.err.size(), ours.size());
  // Only the end is compared, which allows other lines to be printed before the tool's own.
  EXPECT_EQ(junk.err.substr(junk.err.size() - ours.size()), ours) << junk.err;
  // All the failed runs above name this same output, so one check shows that none of them left a
  // file there.
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace quenbury::render::testing
