/*
 * Checks how parse_options turns arguments into Options and how it words a refusal. One test reads
 * accepted values and the defaults; the other runs a table of bad arguments and looks for a piece
 * of each message.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <vector>

namespace quenbury::standalone {
namespace {

quillframe::Result<Options> parse(std::vector<std::string_view> args) { return parse_options(args); }

TEST(StandaloneOptions, TakesEveryOptionInBothForms) {
  // Values given as the next argument and values joined by "=" are mixed in one call, so neither
  // form may swallow its neighbour.
  auto options = parse({"--connect", "--no-editor", "--preset", "Lo-Fi/Mono Crush", "--server=studio", "--name",
                        "Crusher", "--plugin=/opt/Q.clap", "-v"});
  ASSERT_TRUE(options) << options.error();
  EXPECT_TRUE(options->connect);
  EXPECT_FALSE(options->editor);
  EXPECT_EQ(options->preset, "Lo-Fi/Mono Crush");
  EXPECT_EQ(options->server, "studio");
  EXPECT_EQ(options->client_name, "Crusher");
  EXPECT_EQ(options->plugin_path, "/opt/Q.clap");
  EXPECT_TRUE(options->verbose);

  auto defaults = parse({});
  ASSERT_TRUE(defaults);
  EXPECT_FALSE(defaults->connect);
  EXPECT_TRUE(defaults->editor);
  EXPECT_EQ(defaults->client_name, "Quenbury");
  EXPECT_FALSE(defaults->server);
}

TEST(StandaloneOptions, RefusesWhatItDoesNotKnowWithOneLine) {
  struct Case {
    std::vector<std::string_view> args;
    std::string_view says;
  };
  // "--presetX" starts with a known option's name, so matching by prefix alone would fail here.
  const Case cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"file.wav"}, "unexpected argument \"file.wav\""},
      {{"--server"}, "--server needs a value"},
      {{"--name="}, "--name needs a value that is not empty"},
      {{"--presetX"}, "unknown option"},
  };
  for (const Case& c : cases) {
    auto options = parse(c.args);
    // Must stop the test on an accepted argument, since error() is read next.
    ASSERT_FALSE(options) << c.args[0];
    EXPECT_NE(options.error().find(c.says), std::string::npos) << options.error();
    EXPECT_EQ(options.error().find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace quenbury::standalone
