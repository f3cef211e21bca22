/*
 * Checks how the renderer's command line is turned into Options and how clashes between the named
 * files are found. The first tests hand word lists to parse_options through a small helper and
 * compare fields or whole error lines. The last one passes the parsed result on to distinct_files,
 * which has to see that two different names can mean one file, so that test first makes a real
 * file and a symbolic link to it. Error texts are part of what is tested, so rewording a message
 * means changing the tables here.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <vector>

namespace quenbury::render {
namespace {

// Taking the vector by value lets a test write the words as a braced list. The words are views, so
// the strings behind them must outlive their use.
quillframe::Result<Options> parse(std::vector<std::string_view> args) { return parse_options(args); }

TEST(Options, ReadsFilesSettingsAndValuesInBothForms) {
  // In "--set=Stereo=Mono" the first '=' ends the option's name and the second splits the setting
  // into "Stereo" and "Mono".
  auto options = parse({"--set", "Bit Depth=6 bits", "--set=Stereo=Mono", "--block", "64",
                        "--state=a.state", "--save-state", "b.state", "--plugin", "x.clap",
                        "in.wav", "out.wav"});
  ASSERT_TRUE(options) << options.error();
  EXPECT_EQ(options->mode, Mode::Render);
  EXPECT_EQ(options->input, "in.wav");
  EXPECT_EQ(options->output, "out.wav");
  // Settings keep the order of the command line, whichever form each was written in.
  EXPECT_EQ(options->settings,
            (std::vector<ParamSetting>{{"Bit Depth", "6 bits"}, {"Stereo", "Mono"}}));
  EXPECT_EQ(options->block, 64u);
  EXPECT_EQ(options->state_in, "a.state");
  EXPECT_EQ(options->state_out, "b.state");
  EXPECT_EQ(options->plugin_path, "x.clap");
}

TEST(Options, DefaultsAndSpecialForms) {
  auto plain = parse({"in.wav", "out.wav"});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->block, DEFAULT_BLOCK);
  EXPECT_FALSE(plain->plugin_path);
  EXPECT_TRUE(plain->settings.empty());

  // Only the first '=' splits: texts may hold more.
  auto equals = parse({"--set", "Name=a=b", "-", "--", "-odd.wav"});
  ASSERT_TRUE(equals) << equals.error();
  EXPECT_EQ(equals->settings.front(), (ParamSetting{"Name", "a=b"}));
  // A lone "-" counts as a file name, not an option. After "--" a word that begins with a dash is
  // a file as well.
  EXPECT_EQ(equals->input, "-");
  EXPECT_EQ(equals->output, "-odd.wav");

  // Saving a state needs no audio files, whereas an empty command line is refused in the next
  // test.
  auto save_only = parse({"--set", "Gamma=2", "--save-state", "s.state"});
  ASSERT_TRUE(save_only) << save_only.error();
  EXPECT_TRUE(save_only->input.empty());

  auto demo = parse({"--demo", "demo.wav"});
  ASSERT_TRUE(demo);
  EXPECT_EQ(demo->mode, Mode::Demo);
  EXPECT_EQ(demo->output, "demo.wav");

  EXPECT_EQ(parse({"--params"})->mode, Mode::ListParams);
  EXPECT_EQ(parse({"--presets"})->mode, Mode::ListPresets);
  EXPECT_EQ(parse({"--preset", "Lo-Fi/Telephone", "a", "b"})->preset, "Lo-Fi/Telephone");
  EXPECT_EQ(parse({"--preset=mine.preset", "a", "b"})->preset, "mine.preset");
  // Help wins over a leftover word that would otherwise lack its output file.
  EXPECT_EQ(parse({"--help", "whatever"})->mode, Mode::Help);
  // Both ends of the block range are accepted, 65536 here and 1 below; the refusals further down
  // use 0 and 65537, one step outside each end.
  EXPECT_EQ(parse({"--block", "65536", "a", "b"})->block, MAX_BLOCK);
  EXPECT_EQ(parse({"--block=1", "a", "b"})->block, 1u);
}

TEST(Options, RefusesBadInputWithOneClearLine) {
  // Each message quotes the word as it was typed. The 20-digit block size does not fit in 64 bits,
  // so it shows that an overflow is refused like any other bad number and does not wrap into the
  // range.
  const struct {
    std::vector<std::string_view> args;
    std::string error;
  } cases[] = {
      {{}, "expected an input and an output file (see --help)"},
      {{"in.wav"}, "expected an output file after \"in.wav\""},
      {{"a", "b", "c"}, "unexpected argument \"c\""},
      {{"--frobnicate", "a", "b"}, "unknown option \"--frobnicate\" (see --help)"},
      {{"--set"}, "--set needs a value"},
      {{"--set", "Gamma", "a", "b"}, "--set needs NAME=TEXT, not \"Gamma\""},
      {{"--set", "=2", "a", "b"}, "--set needs NAME=TEXT, not \"=2\""},
      {{"--block", "0", "a", "b"}, "--block needs a whole number of frames from 1 to 65536, not \"0\""},
      {{"--block", "65537", "a", "b"},
       "--block needs a whole number of frames from 1 to 65536, not \"65537\""},
      {{"--block", "-5", "a", "b"}, "--block needs a whole number of frames from 1 to 65536, not \"-5\""},
      {{"--block", "12x", "a", "b"}, "--block needs a whole number of frames from 1 to 65536, not \"12x\""},
      {{"--block=", "a", "b"}, "--block needs a whole number of frames from 1 to 65536, not \"\""},
      {{"--block", "99999999999999999999", "a", "b"},
       "--block needs a whole number of frames from 1 to 65536, not \"99999999999999999999\""},
      {{"--demo", "d.wav", "extra"}, "unexpected argument \"extra\""},
      {{"--settle", "a", "b"}, "unknown option \"--settle\" (see --help)"},
  };
  for (const auto& c : cases) {
    auto options = parse(c.args);
    ASSERT_FALSE(options) << c.error;
    EXPECT_EQ(options.error(), c.error);
  }
}

// Two names clash when the tool would write a file that it also reads or writes under another
// option. Reading one file twice is accepted.
TEST(Options, AWrittenFileMustBeNoneOfTheOthers) {
  const std::string folder = ::testing::TempDir();
  const std::string in = folder + "/distinct-in.wav";
  std::FILE* made = std::fopen(in.c_str(), "w");
  ASSERT_NE(made, nullptr);
  std::fclose(made);
  const std::string link = folder + "/distinct-link.wav";
  // A run that stopped at a failed ASSERT leaves the link behind, and symlink refuses a name that
  // exists. The result is ignored because the link is normally absent.
  std::remove(link.c_str());
  ASSERT_EQ(::symlink(in.c_str(), link.c_str()), 0);
  // The words view the strings in and link, which live to the end of the test. The expected errors
  // are fragments, since most full messages hold the temporary folder's path.
  const struct {
    std::vector<std::string_view> args;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {{"--save-state", "x.state", in, "x.state"}, "\"x.state\" is given as both OUT and --save-state; give each its own file"},
      {{in, in}, "is given as both IN and OUT"},
      {{in, link}, "is given as both IN and OUT"},  // one file under two names
      {{"--state", "s", "--save-state", "./s"}, "is given as both --state and --save-state"},
      {{"--state", in, in, "out.wav"}, nullptr},  // read twice: harmless
      {{"--save-state", "a.state", in, "out.wav"}, nullptr},
  };
  for (const auto& c : cases) {
    auto options = parse(c.args);
    // Parsing must accept each case, clashes included; finding them is left to distinct_files.
    ASSERT_TRUE(options) << options.error();
    const quillframe::Status distinct = distinct_files(*options);
    if (c.error == nullptr) {
      EXPECT_TRUE(distinct) << distinct.error();
    } else {
      ASSERT_FALSE(distinct) << "expected: " << c.error;
      EXPECT_NE(distinct.error().find(c.error), std::string::npos) << distinct.error();
    }
  }
  std::remove(link.c_str());
  std::remove(in.c_str());
}

}  // namespace
}  // namespace quenbury::render
