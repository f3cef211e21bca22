// quenbury with a plug-in it cannot use: one line and exit code 1 before JACK is touched.

#include <gtest/gtest.h>

#include <fstream>

#include "tool_runner.h"

namespace quenbury::standalone::testing {
namespace {

using render::testing::RunningTool;
using render::testing::ScratchFolder;
using render::testing::ToolRun;
using namespace std::chrono_literals;

TEST(StandalonePlugin, AMissingOrBrokenPluginIsOneLineAndExitCode1) {
  ScratchFolder scratch;
  const std::string broken = scratch.path("broken.clap");
  // The literal is in two parts because a hex escape takes in every hex digit that follows: in one
  // piece, the E of ELF would become part of \x7f.
  std::ofstream(broken) << "\x7f" "ELF but not really";
  struct Case {
    std::string plugin;
    std::string says;
  };
  const Case cases[] = {
      {scratch.path("missing.clap"), "no such file"},
      {broken, "cannot load plug-in"},
      {scratch.path(""), "it is a folder"},
  };
  for (const Case& c : cases) {
    // The test starts no JACK server. A run that turned to JACK before the plug-in would fail for
    // another reason, and the text looked for below would be missing.
    RunningTool tool(STANDALONE_TOOL, {"--no-editor", "--plugin", c.plugin, "--server", "quenbury-test-unused"});
    const ToolRun run = tool.finish_within(10s);
    EXPECT_EQ(run.exit_code, 1) << c.plugin;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

TEST(StandalonePlugin, UsageErrorsAreExitCode2) {
  // An unknown option, --preset with nothing after it, and a bare argument. The first entry spells
  // out its type, which the braces after it take on.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--bogus"}, {"--preset"}, {"stray"}}) {
    RunningTool tool(STANDALONE_TOOL, args);
    const ToolRun run = tool.finish_within(10s);
    EXPECT_EQ(run.exit_code, 2) << args[0];
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

}  // namespace
}  // namespace quenbury::standalone::testing
