// quenbury against a JACK server of the test's own on the dummy driver: what it plays, what it
// keeps between runs, and how it meets a missing server, a refused name, a new buffer size, a
// server that goes away and saved states it cannot use.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "jack_fixture.h"
#include "tool_runner.h"

namespace quenbury::standalone::testing {
namespace {

using namespace std::chrono_literals;
using render::testing::AudioData;
using render::testing::RunningTool;
using render::testing::ScratchFolder;
using render::testing::ToolRun;

constexpr uint32_t RATE = 48000;
constexpr uint32_t PERIOD = 256;
constexpr char PRESET[] = "Lo-Fi/8-Bit Console";

// Two sines a fifth apart with a slow swell and a little noise: every level the crusher has.
Frames test_signal(size_t frames) {
  Frames signal(frames * 2);
  uint32_t noise = 12345;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / RATE;
    const double swell = 0.15 + 0.75 * std::sin(3.14159265 * static_cast<double>(i) / static_cast<double>(frames));
    noise = noise * 1664525u + 1013904223u;
    const double dust = (static_cast<double>(noise >> 8) / (1u << 24) - 0.5) * 0.02;
    signal[i * 2] = static_cast<float>(swell * std::sin(2 * 3.14159265 * 220 * t) + dust);
    signal[i * 2 + 1] = static_cast<float>(swell * std::sin(2 * 3.14159265 * 330 * t) - dust);
  }
  return signal;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

class StandaloneJack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!find_jackd()) GTEST_SKIP() << "jackd is not installed (Debian package jackd2)";
    server_ = JackServer::start(RATE, PERIOD);
    ASSERT_TRUE(server_) << "the JACK server on the dummy driver did not start";
    ::setenv("XDG_STATE_HOME", scratch_.path("state").c_str(), 1);
    ::setenv("JACK_DEFAULT_SERVER", server_->name().c_str(), 1);
  }

  std::string state_file() const { return scratch_.path("state") + "/Quenbury/standalone.state"; }

  std::unique_ptr<RunningTool> start(std::vector<std::string> args) {
    args.insert(args.begin(), {"--no-editor", "--plugin", QUENBURY_PLUGIN});
    auto tool = std::make_unique<RunningTool>(STANDALONE_TOOL, args);
    // Running once it says so on its standard output.
    for (int i = 0; i < 400 && tool->out_so_far().find("running at") == std::string::npos; ++i) {
      std::this_thread::sleep_for(10ms);
      if (!tool->err_so_far().empty() && tool->out_so_far().empty() && i > 100) break;
    }
    return tool;
  }

  ToolRun quit(RunningTool& tool) {
    ::kill(tool.pid(), SIGTERM);
    return tool.finish_within(10s);
  }

  // What quenbury-render makes of the signal with the preset, at the same block size.
  Frames rendered(const Frames& signal, const std::string& preset) {
    const std::string in = scratch_.path("signal.wav");
    const std::string out = scratch_.path("rendered.wav");
    AudioData audio;
    audio.format.sample_rate = RATE;
    audio.format.channels = 2;
    audio.format.sndfile_format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    audio.samples = signal;
    render::testing::write_audio(in, audio);
    std::vector<std::string> args = {"--plugin", QUENBURY_PLUGIN, "--block", std::to_string(PERIOD)};
    if (!preset.empty()) args.insert(args.end(), {"--preset", preset});
    args.insert(args.end(), {in, out});
    const ToolRun run = render::testing::run_tool(RENDER_TOOL, args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return render::testing::read_audio(out).samples;
  }

  // Plays the signal through the client and gives what came back, from where the signal started,
  // and whether the server ran late meanwhile.
  struct Played {
    Frames frames;
    uint64_t xruns = 0;
  };
  Played through(const std::string& client, const Frames& signal, size_t tail_frames = 4 * PERIOD) {
    const size_t frames = signal.size() / 2;
    auto player = JackPlayer::open(server_->name(), frames + RATE);
    EXPECT_TRUE(player);
    if (!player) return {};
    EXPECT_TRUE(player->connect_through(client));
    const size_t start = player->play(signal, 8 * PERIOD);
    EXPECT_TRUE(player->await_recorded(start + frames + tail_frames, 20));
    const Frames all = player->recorded();
    return {Frames(all.begin() + static_cast<std::ptrdiff_t>(start * 2), all.end()), player->xruns()};
  }

  // The recording equals the renderer's output after the client's latency, which through the
  // loop is a whole number of periods, at most two. A cycle the loaded machine ran late may drop
  // audio on its way: such a take is played again, a few times at most.
  void expect_played_as_rendered(const std::string& client, const Frames& signal, const Frames& expected) {
    ASSERT_FALSE(expected.empty());
    for (int take = 1;; ++take) {
      const Played played = through(client, signal);
      const auto at = find_exact(played.frames, expected, 0, 2 * PERIOD);
      if (at) {
        EXPECT_EQ(*at % PERIOD, 0u) << "latency of " << *at << " frames";
        return;
      }
      if (played.xruns == 0 || take == 3) {
        ADD_FAILURE() << "the recording never equals the renderer's output bit for bit (" << played.xruns
                      << " xruns in take " << take << ")";
        return;
      }
    }
  }

  ScratchFolder scratch_;
  std::unique_ptr<JackServer> server_;
};

TEST_F(StandaloneJack, PlaysAsTheOfflineRendererDoesAndKeepsItsStateForTheNextRun) {
  const Frames signal = test_signal(RATE / 2);
  const Frames expected = rendered(signal, PRESET);
  ASSERT_NE(expected, signal) << "the preset must change the sound for the test to mean anything";

  auto first = start({"--preset", PRESET});
  expect_played_as_rendered("Quenbury", signal, expected);
  const ToolRun first_run = quit(*first);
  ASSERT_EQ(first_run.exit_code, 0) << first_run.err;
  struct stat info {};
  ASSERT_EQ(::stat(state_file().c_str(), &info), 0) << "no state file after quitting";

  // No preset this time: the saved state brings the preset's settings back.
  auto second = start({});
  expect_played_as_rendered("Quenbury", signal, expected);
  const ToolRun second_run = quit(*second);
  EXPECT_EQ(second_run.exit_code, 0) << second_run.err;
  EXPECT_EQ(second_run.err, "");
}

TEST_F(StandaloneJack, FollowsANewBufferSizeAndKeepsProcessing) {
  auto tool = start({});
  const Frames signal = test_signal(RATE * 2);
  const Frames expected = rendered(signal, "");
  const size_t frames = signal.size() / 2;
  auto player = JackPlayer::open(server_->name(), frames + RATE);
  ASSERT_TRUE(player);
  ASSERT_TRUE(player->connect_through("Quenbury"));
  const size_t start_frame = player->play(signal, 8 * PERIOD);
  ASSERT_TRUE(player->await_recorded(start_frame + frames / 4, 20));
  ASSERT_TRUE(player->set_buffer_size(2 * PERIOD));
  ASSERT_TRUE(player->await_recorded(start_frame + frames + 8 * PERIOD, 20));
  EXPECT_EQ(player->buffer_size(), 2 * PERIOD);

  // The last half second, played after the change, comes out as the renderer makes it: the
  // plug-in was re-activated at the new size and processes on (these settings keep no memory
  // between samples, so a fresh engine agrees).
  const Frames all = player->recorded();
  const size_t tail = RATE / 2;
  const Frames expected_tail(expected.end() - static_cast<std::ptrdiff_t>(tail * 2), expected.end());
  const size_t tail_start = start_frame + frames - tail;
  const auto at = find_exact(all, expected_tail, tail_start, tail_start + 4 * PERIOD);
  EXPECT_TRUE(at) << "after the buffer-size change the output is not the plug-in's";
  const ToolRun run = quit(*tool);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("re-activated at 48000 Hz, 512 frames"), std::string::npos) << run.out;
}

TEST_F(StandaloneJack, KeepsTheStateWhenTheServerGoesAway) {
  auto tool = start({"--preset", PRESET});
  server_->stop();
  for (int i = 0; i < 300 && tool->err_so_far().find("went away") == std::string::npos; ++i) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_NE(tool->err_so_far().find("the JACK server went away"), std::string::npos) << tool->err_so_far();
  const ToolRun run = quit(*tool);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  struct stat info {};
  EXPECT_EQ(::stat(state_file().c_str(), &info), 0) << "no state file after the server went away";
}

TEST_F(StandaloneJack, NoServerOrARefusedNameIsOneLineAndExitCode1) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--server", "quenbury-test-nobody-" + std::to_string(::getpid())}, "no JACK server"},
      {{"--name", std::string(200, 'q')}, "refuses the client name"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--no-editor", "--plugin", QUENBURY_PLUGIN};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunningTool tool(STANDALONE_TOOL, args);
    const ToolRun run = tool.finish_within(10s);
    EXPECT_EQ(run.exit_code, 1) << c.says;
    const auto lines = lines_of(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    EXPECT_EQ(run.out, "");
  }
  struct stat info {};
  EXPECT_NE(::stat(state_file().c_str(), &info), 0) << "a run that never started wrote a state";
}

TEST_F(StandaloneJack, MovesAsideASavedStateItCannotUseAndStartsAnew) {
  struct Case {
    std::string name;
    std::function<void(const std::string&)> make;
  };
  const std::vector<Case> cases = {
      {"garbage", [](const std::string& path) { std::ofstream(path) << "this is not a state at all"; }},
      {"huge", [](const std::string& path) { std::ofstream(path) << std::string(3u << 20, 'Q'); }},
      {"fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(scratch_.path("state"));
    std::filesystem::create_directories(scratch_.path("state") + "/Quenbury");
    c.make(state_file());
    struct stat before {};
    ASSERT_EQ(::lstat(state_file().c_str(), &before), 0);

    auto tool = start({});
    EXPECT_NE(tool->out_so_far().find("running at"), std::string::npos) << tool->err_so_far();
    const ToolRun run = quit(*tool);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("moved to"), std::string::npos) << run.err;
    // The unusable file is kept as it was, under a new name; a fresh state took its place.
    struct stat aside {};
    ASSERT_EQ(::lstat((state_file() + ".unusable").c_str(), &aside), 0) << run.err;
    EXPECT_EQ(aside.st_ino, before.st_ino);
    struct stat fresh {};
    ASSERT_EQ(::lstat(state_file().c_str(), &fresh), 0);
    EXPECT_TRUE(S_ISREG(fresh.st_mode));
    EXPECT_NE(fresh.st_ino, before.st_ino);
  }
}

}  // namespace
}  // namespace quenbury::standalone::testing
