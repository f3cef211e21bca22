// The renderer end to end against files and paths a user should not meet but can: links, FIFOs,
// folders, a full disk, signals, state files that are huge or never end, broken WAV headers.
// Each ends in a result or one line, replaces only what was named as the output, and leaves
// nothing behind.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "clap/state_size.h"
#include "tool_runner.h"

namespace quenbury::render::testing {
namespace {

namespace fs = std::filesystem;
constexpr uint32_t RATE = 44100;

void put_u16(std::string& out, uint16_t v) { out.append({char(v & 0xff), char(v >> 8)}); }
void put_u32(std::string& out, uint32_t v) {
  // Shifts of 0, 8, 16 and 24 put the low byte first, as RIFF needs: 44100 is 0xAC44 and becomes
  // 44 AC 00 00.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(v >> shift));
}

// A 16-bit PCM WAV whose header states the given rate and channels, with 400 bytes of silence.
std::string wav_with_header(uint32_t rate, uint16_t channels) {
  const uint16_t align = static_cast<uint16_t>(channels * 2);
  std::string fmt;
  put_u16(fmt, 1);
  put_u16(fmt, channels);
  put_u32(fmt, rate);
  // The product wraps modulo 2^32: a rate of 4294967295 with an align of 4 is stored as
  // 4294967292.
  put_u32(fmt, rate * align);
  put_u16(fmt, align);
  put_u16(fmt, 16);
  // The RIFF size field counts what follows it, so everything from "WAVE" on is built first and
  // measured. Here that is 8 + 4 + 16 + 4 + 4 + 400 = 436 bytes.
  std::string body = "WAVEfmt ";
  put_u32(body, static_cast<uint32_t>(fmt.size()));
  body += fmt + "data";
  put_u32(body, 400);
  body += std::string(400, '\0');
  std::string file = "RIFF";
  put_u32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

// Gives each test a fresh scratch folder that holds in.wav and nothing else, so a test can compare
// the complete folder listing with what the tool should have left there.
class ToolHostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // 20000 frames of 2 channels at 2 bytes make 80000 bytes of audio. The FIFO, file size and
    // stopped render tests depend on that length.
    write_audio(in(), sines({RATE, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16}, 20000, 0.5f));
  }
  ToolRun tool(std::vector<std::string> args, const ToolLimits& limits = {}) {
    // The fixture plug-in is put in front of the test's own arguments; a test that needs another
    // plug-in calls run_tool directly.
    args.insert(args.begin(), {"--plugin", RENDER_FIXTURE_PLUGIN});
    return run_tool(RENDER_TOOL, args, limits);
  }
  static void expect_failure(const ToolRun& run, const std::string& line) {
    EXPECT_EQ(run.exit_code, 1);
    // Comparing the whole of standard error also fails a run that prints a second line.
    EXPECT_EQ(run.err, "quenbury-render: " + line + "\n");
    EXPECT_EQ(run.out, "");
  }
  std::string in() const { return scratch.path("in.wav"); }
  std::string path(const std::string& name) const { return scratch.path(name); }
  // Lists hidden names too, so a forgotten unfinished file is seen. The iterator's order is
  // unspecified, hence the sort; names with a leading dot come before letters.
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(fs::path(in()).parent_path())) {
      all.push_back(entry.path().filename());
    }
    std::sort(all.begin(), all.end());
    return all;
  }
  // The bytes of IN rendered into a plain file, to compare other outputs with.
  std::string plain_render() {
    EXPECT_EQ(tool({in(), path("plain.wav")}).exit_code, 0);
    const std::string bytes = slurp(path("plain.wav"));
    // Removed again so that it does not turn up in a later names() comparison.
    fs::remove(path("plain.wav"));
    return bytes;
  }

  ScratchFolder scratch;
};

TEST_F(ToolHostileFiles, ALinkIsFollowedAndItsTargetReplaced) {
  const std::string expected = plain_render();
  std::ofstream(path("target.wav")) << "old";
  // Both link targets are relative, so they resolve in the scratch folder. made.wav does not exist
  // yet, and the render has to create it through the link.
  fs::create_symlink("target.wav", path("link.wav"));
  fs::create_symlink("made.wav", path("dangling.wav"));
  for (const char* out : {"link.wav", "dangling.wav"}) {
    const ToolRun run = tool({in(), path(out)});
    ASSERT_EQ(run.exit_code, 0) << out << ": " << run.err;
    // Renaming a finished file onto the given path would replace the link itself, which this check
    // would catch.
    EXPECT_TRUE(fs::is_symlink(path(out))) << out;
  }
  EXPECT_EQ(slurp(path("target.wav")), expected);
  EXPECT_EQ(slurp(path("made.wav")), expected);
  EXPECT_EQ(names(), (std::vector<std::string>{"dangling.wav", "in.wav", "link.wav", "made.wav",
                                               "target.wav"}));

  // Standard output (here a file) carries the audio alone; the summary goes to standard error.
  const ToolRun to_stdout = tool({in(), "/dev/stdout"});
  ASSERT_EQ(to_stdout.exit_code, 0) << to_stdout.err;
  EXPECT_EQ(to_stdout.out, expected);
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(to_stdout.err.rfind("20000 frames, 2 channels", 0), 0u) << to_stdout.err;
}

TEST_F(ToolHostileFiles, AFolderIsRefusedAsOutputAndAsPlugin) {
  fs::create_directory(path("folder"));
  expect_failure(tool({in(), path("folder")}), "cannot write \"" + path("folder") + "\": it is a folder");
  expect_failure(tool({"--save-state", path("folder")}),
                 "cannot write \"" + path("folder") + "\": it is a folder");
  expect_failure(run_tool(RENDER_TOOL, {"--plugin", path("folder"), in(), path("out.wav")}),
                 "cannot load plug-in \"" + path("folder") + "\": it is a folder, not a plug-in file");
  EXPECT_TRUE(fs::is_directory(path("folder")));
  // The third run was given a good input and out.wav, but the plug-in is refused before any output
  // appears.
  EXPECT_EQ(names(), (std::vector<std::string>{"folder", "in.wav"}));
}

TEST_F(ToolHostileFiles, AFifoIsWrittenIntoAndAReaderThatLeavesIsAFailedWrite) {
  const std::string expected = plain_render();
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  std::string received;
  // Opening a FIFO for reading blocks until a writer opens it, so the reader needs its own thread
  // beside the tool. read returns 0 once the writer has closed its end, which ends the loop.
  std::thread reader([&] {
    const int fd = ::open(path("fifo").c_str(), O_RDONLY);
    char chunk[4096];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) received.append(chunk, got);
    ::close(fd);
  });
  const ToolRun run = tool({in(), path("fifo")});
  // The thread appends to received until it ends, so the string may be looked at only after the
  // join.
  reader.join();
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(received, expected);
  EXPECT_TRUE(fs::is_fifo(path("fifo")));

  // A reader that takes a few bytes and goes: the file (80 kB) is more than the pipe holds.
  std::thread quitter([&] {
    const int fd = ::open(path("fifo").c_str(), O_RDONLY);
    char few[16];
    // Waiting for the first bytes makes sure that the tool is already writing when the read end
    // closes.
    EXPECT_GT(::read(fd, few, sizeof few), 0);
    ::close(fd);
  });
  const ToolRun broken = tool({in(), path("fifo")});
  quitter.join();
  // Death by SIGPIPE would show as 128 + 13 with no message. Exit code 1 and this line show that
  // the tool handled the failed write itself.
  expect_failure(broken, "cannot write \"" + path("fifo") + "\": Broken pipe");
  EXPECT_TRUE(fs::is_fifo(path("fifo")));
  EXPECT_EQ(names(), (std::vector<std::string>{"fifo", "in.wav"}));
}

TEST_F(ToolHostileFiles, AFullDiskFailsTheRenderAndKeepsTheOldOutput) {
  std::ofstream(path("out.wav")) << "old";
  ToolLimits limits;
  limits.file_size = 16384;  // the render needs 80 kB
  expect_failure(tool({in(), path("out.wav")}, limits),
                 "cannot write \"" + path("out.wav") + "\": File too large");
  // The old bytes survive only if the new audio is kept apart from out.wav until it is complete.
  EXPECT_EQ(slurp(path("out.wav")), "old");
  EXPECT_EQ(names(), (std::vector<std::string>{"in.wav", "out.wav"}));
}

TEST_F(ToolHostileFiles, AStoppedRenderRemovesItsUnfinishedFile) {
  std::ofstream(path("out.wav")) << "old";
  const std::string hidden_prefix = ".out.wav.partial-";
  for (int signal_number : {SIGINT, SIGTERM, SIGQUIT}) {
    // 2 ms for each of 313 blocks: long enough to be stopped part way.
    RunningTool run(RENDER_TOOL, {"--plugin", RENDER_FIXTURE_PLUGIN, "--set", "Slow=Yes", "--block",
                                  "64", in(), path("out.wav")});
    bool started = false;
    // Looks up to 1000 times, 5 ms apart, so for about 5 seconds. The hidden file shows that the
    // render has begun and that there is something to remove; a signal sent before that would not
    // test the clean-up.
    for (int wait = 0; wait < 1000 && !started; ++wait) {
      for (const std::string& name : names()) started = started || name.starts_with(hidden_prefix);
      if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(started) << "the render never began";
    // The child is not reaped until finish(), so its pid still belongs to it even if it has just
    // ended.
    ASSERT_EQ(::kill(run.pid(), signal_number), 0);
    const ToolRun stopped = run.finish();
    // Gives 130 for SIGINT, 143 for SIGTERM and 131 for SIGQUIT. The runner reports the same
    // number whether the tool exits with that code or dies of the signal.
    EXPECT_EQ(stopped.exit_code, 128 + signal_number) << stopped.err;
    EXPECT_EQ(names(), (std::vector<std::string>{"in.wav", "out.wav"})) << signal_number;
    EXPECT_EQ(slurp(path("out.wav")), "old");
  }
}

TEST_F(ToolHostileFiles, UnfinishedFilesOfDeadRunsAreRemovedOnTheNextRun) {
  // A child that exits at once and is waited for leaves a pid with no process behind it. _exit
  // keeps the copied test process from running its exit handlers or flushing its buffers a second
  // time.
  const pid_t dead = ::fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const std::string alive = std::to_string(::getpid());
  // The first two names belong to this output and a dead process, so they must go. The others must
  // stay: one carries the pid of this live test, one has no number for a pid, and one belongs to
  // another output.
  const std::vector<std::string> planted = {
      ".out.wav.partial-" + std::to_string(dead), ".out.wav.partial-" + std::to_string(dead) + "-2",
      ".out.wav.partial-" + alive, ".out.wav.partial-x1", ".other.wav.partial-" + std::to_string(dead)};
  for (const std::string& name : planted) {
    std::ofstream(path(name)) << "left over";
  }
  ASSERT_EQ(tool({in(), path("out.wav")}).exit_code, 0);
  EXPECT_EQ(names(), (std::vector<std::string>{".other.wav.partial-" + std::to_string(dead), ".out.wav.partial-" + alive,
                                               ".out.wav.partial-x1", "in.wav", "out.wav"}));
}

TEST_F(ToolHostileFiles, StateFilesMustBeRegularAndWithinTheCap) {
  ASSERT_EQ(tool({"--set", "Level=0.5", "--save-state", path("half.state")}).exit_code, 0);
  std::string at_cap = slurp(path("half.state"));
  // Pads the saved state with zero bytes to exactly the cap, the largest size that must still
  // load.
  at_cap.resize(quillframe::STATE_SIZE_CAP);  // the fixture reads its own bytes and no more
  std::ofstream(path("at-cap.state"), std::ios::binary) << at_cap;
  const ToolRun loaded = tool({"--state", path("at-cap.state"), in(), path("out.wav")});
  ASSERT_EQ(loaded.exit_code, 0) << loaded.err;
  // The input peak of 0.5 times the saved Level of 0.5 is about 0.25. Checking "0.2" alone allows
  // for the rounding of 16-bit samples.
  EXPECT_NE(loaded.out.find("peak out 0.2"), std::string::npos) << loaded.out;

  std::ofstream(path("over.state")).close();
  // One byte past the cap, the smallest size that must be refused.
  fs::resize_file(path("over.state"), quillframe::STATE_SIZE_CAP + 1);  // sparse
  // A plain blocking open for reading would wait here without end, and run_tool has no time limit,
  // so a tool that did that would hang this test.
  ASSERT_EQ(::mkfifo(path("fifo.state").c_str(), 0644), 0);  // no writer will ever come
  fs::create_directory(path("folder.state"));
  const struct {
    std::string file;
    std::string why;
  } cases[] = {
      {path("over.state"), "it is larger than the 1 MiB a plug-in state may hold"},
      {path("fifo.state"), "a state is read only from a regular file, not a pipe or device"},
      {"/dev/zero", "a state is read only from a regular file, not a pipe or device"},
      {path("folder.state"), "it is a folder"},
      {path("none.state"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    expect_failure(tool({"--state", c.file, in(), path("new.wav")}),
                   "cannot read \"" + c.file + "\": " + c.why);
  }
  // Each refusal has to come before the output file is created.
  EXPECT_FALSE(fs::exists(path("new.wav")));
}

TEST_F(ToolHostileFiles, BrokenAudioIsDescribedInTheToolsWords) {
  std::string no_data = wav_with_header(RATE, 2);
  // RIFF and its size take 8 bytes, "WAVEfmt " 8, the chunk size 4 and the fmt fields 16, together
  // 36. The size field still promises the full length.
  no_data.resize(36);  // the header up to the data chunk
  // The two rates are the ends of the 32-bit field, and 5000 channels is past the limit of 1024
  // while its align of 10000 still fits 16 bits.
  const struct {
    const char* name;
    std::string bytes;
    std::string why;
  } cases[] = {
      {"rate-0.wav", wav_with_header(0, 2), "its header states an invalid sample rate"},
      {"rate-max.wav", wav_with_header(4294967295u, 2), "its header states an invalid sample rate"},
      {"no-channels.wav", wav_with_header(RATE, 0), "its header states no channels"},
      {"many-channels.wav", wav_with_header(RATE, 5000),
       "its header states more than the 1024 channels a file may have"},
      {"no-data.wav", no_data,
       "it is damaged or not a complete audio file (Error in WAV file. No 'data' chunk marker)"},
      {"text.wav", "words, not sound, and nothing like a header", "it is not an audio file in a format this tool reads"},
      {"empty.wav", "", "it is not an audio file in a format this tool reads"},
  };
  for (const auto& c : cases) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the tool starts.
    std::ofstream(path(c.name), std::ios::binary) << c.bytes;
    expect_failure(tool({path(c.name), path("out.wav")}), "cannot read \"" + path(c.name) + "\": " + c.why);
  }
  EXPECT_FALSE(fs::exists(path("out.wav")));
}

TEST_F(ToolHostileFiles, HugePeaksPrintInExponentForm) {
  // A float file can hold 3e38, which a PCM format would clip. With no settings given the samples
  // pass through unchanged, so input and output peaks agree and the three samples give three
  // levels.
  const AudioData wild{{RATE, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT}, {0.5f, 3e38f, -0.25f}};
  write_audio(path("wild.wav"), wild);
  const ToolRun run = tool({path("wild.wav"), path("out.wav")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "3 frames, 1 channel at 44100 Hz: peak in 3.0000e+38 (769.5 dBFS), peak out 3.0000e+38 "
            "(769.5 dBFS), 3 distinct output levels in channel 1\n");
}

}  // namespace
}  // namespace quenbury::render::testing
