// The renderer end to end against a small plug-in of its own, which fails any block that a host
// sends from the main thread or with unequal or too many channels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "tool_runner.h"

namespace quenbury::render::testing {
namespace {

constexpr uint32_t RATE = 44100;

// Starts with an empty scratch folder; each test writes the input it needs, in the format whose
// rounding or clipping it is about.
class ToolWithFixture : public ::testing::Test {
 protected:
  ToolRun tool(std::vector<std::string> args) {
    // Tests that load a different plug-in bypass this and call run_tool themselves.
    args.insert(args.begin(), {"--plugin", RENDER_FIXTURE_PLUGIN});
    return run_tool(RENDER_TOOL, args);
  }
  // A failure is one line on stderr and a non-zero exit.
  static void expect_failure(const ToolRun& run, const std::string& line, int code = 1) {
    // Code 2 is expected where an option's name or value is wrong, and 1 where a file, a state or
    // the plug-in fails.
    EXPECT_EQ(run.exit_code, code);
    EXPECT_EQ(run.err, "quenbury-render: " + line + "\n");
    EXPECT_EQ(run.out, "");
  }

  ScratchFolder scratch;
};

TEST_F(ToolWithFixture, CrushesStereoInTheInputsFormatAndPrintsTheSummary) {
  const AudioData in = sines({RATE, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16}, 3000, 0.8f);
  write_audio(scratch.path("in.wav"), in);
  // 3000 frames in blocks of 256 are 11 full blocks and a last one of 184, so a short final block
  // is covered too.
  const ToolRun run = tool({"--set", "Level=0.5", "--block", "256", scratch.path("in.wav"),
                            scratch.path("out.wav")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const AudioData out = read_audio(scratch.path("out.wav"));
  EXPECT_EQ(out.format.sndfile_format, in.format.sndfile_format);
  EXPECT_EQ(out.format.sample_rate, RATE);
  ASSERT_EQ(out.samples.size(), in.samples.size());
  // The sines were rounded to 16 bits when written, so the output is compared with the samples as
  // the tool read them, not with the computed ones.
  const AudioData written_in = read_audio(scratch.path("in.wav"));
  for (size_t i = 0; i < out.samples.size(); ++i) {
    // The output is rounded to 16 bits once more, so it may differ by one step, 1/32768.
    ASSERT_NEAR(out.samples[i], 0.5f * written_in.samples[i], 1.0f / 32768) << i;
  }
  EXPECT_EQ(run.out.rfind("3000 frames, 2 channels at 44100 Hz: peak in 0.8", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("peak out 0.4"), std::string::npos) << run.out;
}

TEST_F(ToolWithFixture, MonoStaysMonoAndChannelsPastTwoAreCopied) {
  const AudioData mono = sines({RATE, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT}, 1000, 0.5f);
  write_audio(scratch.path("mono.wav"), mono);
  ASSERT_EQ(tool({"--set", "Shape=Half", scratch.path("mono.wav"), scratch.path("mono-out.wav")})
                .exit_code, 0);
  const AudioData mono_out = read_audio(scratch.path("mono-out.wav"));
  ASSERT_EQ(mono_out.format.channels, 1u);
  ASSERT_EQ(mono_out.frames(), 1000u);
  // Halving a float of this size is exact and the file stores floats, so equality can be asked for
  // instead of a tolerance.
  for (size_t f = 0; f < 1000; ++f) ASSERT_EQ(mono_out.at(f, 0), 0.5f * mono.at(f, 0));

  const AudioData quad = sines({RATE, 4, SF_FORMAT_WAV | SF_FORMAT_FLOAT}, 777, 0.5f);
  write_audio(scratch.path("quad.wav"), quad);
  // Seven blocks of 100 frames and one of 77.
  ASSERT_EQ(tool({"--set", "Level=2", "--block", "100", scratch.path("quad.wav"),
                  scratch.path("quad-out.wav")}).exit_code, 0);
  const AudioData quad_out = read_audio(scratch.path("quad-out.wav"));
  ASSERT_EQ(quad_out.format.channels, 4u);
  ASSERT_EQ(quad_out.frames(), 777u);
  for (size_t f = 0; f < 777; ++f) {
    ASSERT_EQ(quad_out.at(f, 0), 2 * quad.at(f, 0));
    ASSERT_EQ(quad_out.at(f, 1), 2 * quad.at(f, 1));
    // Channels 3 and 4 keep their input values while the first two are doubled. Scaling them as
    // well, or leaving them silent, would fail here.
    ASSERT_EQ(quad_out.at(f, 2), quad.at(f, 2));
    ASSERT_EQ(quad_out.at(f, 3), quad.at(f, 3));
  }
}

TEST_F(ToolWithFixture, PcmOutputClipsAndTheLevelsAreCounted) {
  write_audio(scratch.path("in.wav"), sines({RATE, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24}, 2000, 0.9f));
  // Sign turns a sample into -1, 0 or 1 and Level doubles that. The 0 comes from frame 0, where
  // the sines start.
  const ToolRun run = tool({"--set", "Shape=Sign", "--set", "Level=2", scratch.path("in.wav"),
                            scratch.path("out.wav")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // -2, 0 and 2 before the file: three levels, peak 2, clipped to full scale in the file.
  EXPECT_NE(run.out.find("peak out 2.0000 (6.0 dBFS), 3 distinct output levels in channel 1"),
            std::string::npos) << run.out;
  const AudioData out = read_audio(scratch.path("out.wav"));
  for (float sample : out.samples) {
    // The largest positive PCM value lies one step below 1, so full scale is tested with a
    // threshold instead of equality.
    ASSERT_TRUE(sample == 0 || std::fabs(sample) > 0.999f) << sample;
  }
}

TEST_F(ToolWithFixture, StateIsSavedAndLoadedThroughThePlugin) {
  write_audio(scratch.path("in.wav"), sines({RATE, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT}, 500, 0.5f));
  // No audio paths are given: this run only stores the settings, so it prints no summary.
  const ToolRun saved = tool({"--set", "Shape=Half", "--set", "Level=0.25", "--save-state",
                              scratch.path("half.state")});
  ASSERT_EQ(saved.exit_code, 0) << saved.err;
  EXPECT_EQ(saved.out, "");
  ASSERT_EQ(tool({"--state", scratch.path("half.state"), scratch.path("in.wav"),
                  scratch.path("out.wav")}).exit_code, 0);
  const AudioData in = read_audio(scratch.path("in.wav"));
  const AudioData out = read_audio(scratch.path("out.wav"));
  // Half gives 0.5 and the saved Level 0.25, together 0.125. A state that lost either setting
  // would give 0.25 or 0.5.
  for (size_t i = 0; i < in.samples.size(); ++i) ASSERT_EQ(out.samples[i], in.samples[i] * 0.125f);

  // Settings given with a state win over it.
  ASSERT_EQ(tool({"--state", scratch.path("half.state"), "--set", "Level=1", scratch.path("in.wav"),
                  scratch.path("out.wav")}).exit_code, 0);
  // Level=1 replaces the saved 0.25 while Half still comes from the state, so the factor is 0.5.
  // Sample 7 is the second channel of frame 3, where the sine is no longer 0.
  EXPECT_EQ(read_audio(scratch.path("out.wav")).samples[7], in.samples[7] * 0.5f);

  std::ofstream(scratch.path("junk.state")) << "not a state at all";
  expect_failure(tool({"--state", scratch.path("junk.state"), scratch.path("in.wav"),
                       scratch.path("out.wav")}),
                 "cannot load the state in \"" + scratch.path("junk.state") +
                     "\": the plug-in refused the state");
}

TEST_F(ToolWithFixture, BadInputFailsWithOneLineAndLeavesNoOutput) {
  write_audio(scratch.path("in.wav"), sines({RATE, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16}, 500, 0.5f));
  std::ofstream(scratch.path("text.txt")) << "words, not sound";
  const std::string in = scratch.path("in.wav");
  const std::string out = scratch.path("out.wav");
  // The bad options are tried with an input that is fine, so the message can only be about the
  // option.
  expect_failure(tool({"--set", "Depth=3", in, out}),
                 "unknown parameter \"Depth\"; the parameters are \"Level\", \"Shape\", \"Fail\", \"Slow\"", 2);
  expect_failure(tool({"--set", "Shape=Round", in, out}),
                 "\"Shape\" does not accept \"Round\"; give one of Flat, Half, Sign", 2);
  expect_failure(tool({"--set", "Level=loud", in, out}),
                 "\"Level\" does not accept \"loud\"; give a value from 0.00 x to 2.00 x", 2);
  // 0 is the value just below the accepted range.
  expect_failure(tool({"--block", "0", in, out}),
                 "--block needs a whole number of frames from 1 to 65536, not \"0\"", 2);
  expect_failure(tool({scratch.path("missing.wav"), out}),
                 "cannot read \"" + scratch.path("missing.wav") +
                     "\": No such file or directory");
  const ToolRun text = tool({scratch.path("text.txt"), out});
  EXPECT_EQ(text.exit_code, 1);
  // Only the start of the line is fixed here, up to the path; the reason after it may vary.
  EXPECT_EQ(text.err.rfind("quenbury-render: cannot read \"" + scratch.path("text.txt") + "\": ", 0), 0u)
      << text.err;
  // A plug-in that fails a block: the error, and no half-written file.
  expect_failure(tool({"--set", "Fail=Yes", in, out}),
                 "the plug-in failed to process the block at frame 0");
  // Counts hidden entries as well, so either an out.wav or an unfinished file left by one of the
  // runs above would make it 3.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(out).parent_path()),
                          std::filesystem::directory_iterator()),
            2);  // in.wav and text.txt

  const ToolRun not_clap = run_tool(RENDER_TOOL, {"--plugin", scratch.path("text.txt"), in, out});
  EXPECT_EQ(not_clap.exit_code, 1);
  EXPECT_EQ(not_clap.err.rfind("quenbury-render: cannot load plug-in \"" + scratch.path("text.txt") + "\": ", 0), 0u)
      << not_clap.err;
  // The wording after the path is not compared, so counting the line ends is what shows that the
  // error is a single line.
  EXPECT_EQ(std::count(not_clap.err.begin(), not_clap.err.end(), '\n'), 1);
  expect_failure(run_tool(RENDER_TOOL, {"--plugin", scratch.path("none.clap"), in, out}),
                 "cannot load plug-in \"" + scratch.path("none.clap") + "\": no such file");
}

TEST_F(ToolWithFixture, BlockSizeDoesNotChangeTheResult) {
  // Level 1.5 lifts the 0.7 sines to about 1.05, past full scale. The float format stores that
  // unclipped, so the products can be compared exactly.
  const AudioData in = sines({RATE, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT}, 1234, 0.7f);
  write_audio(scratch.path("in.wav"), in);
  // For 1234 frames these give 1234 blocks of one frame, 12 full blocks with 70 frames left over,
  // and a single block that is not full.
  for (const char* block : {"1", "97", "4096"}) {
    ASSERT_EQ(tool({"--block", block, "--set", "Level=1.5", scratch.path("in.wav"),
                    scratch.path("out.wav")}).exit_code, 0) << block;
    // Each round renders over the same out.wav, so the file is read back before the next one
    // starts.
    const AudioData out = read_audio(scratch.path("out.wav"));
    ASSERT_EQ(out.samples.size(), in.samples.size());
    for (size_t i = 0; i < in.samples.size(); ++i) ASSERT_EQ(out.samples[i], in.samples[i] * 1.5f);
  }
}

}  // namespace
}  // namespace quenbury::render::testing
