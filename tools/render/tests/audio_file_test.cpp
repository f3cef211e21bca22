/*
 * Exercises AudioReader and AudioWriter on real files in a temporary folder. The tests write short
 * files and read them back to check sample values, format and frame counts, then cover a writer
 * dropped before finish(), inputs that cannot be opened and a file cut short. Each test gets its
 * own folder, removed afterwards, so a test may list the folder and expect only its own files.
 */
#include "audio_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace quenbury::render {
namespace {

namespace fs = std::filesystem;

class AudioFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes running side by side out of each
    // other's folders.
    folder_ = fs::temp_directory_path() /
              ("render-audio-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string path(const char* name) const { return (folder_ / name).string(); }

  // Reads through small blocks of three frames, so even the five-frame file takes several calls: 3
  // frames, 2 frames, then 0 for the end.
  std::vector<float> read_all(const std::string& file) {
    auto reader = AudioReader::open(file);
    EXPECT_TRUE(reader) << reader.error();
    std::vector<float> all;
    std::vector<float> block(3 * reader->format().channels);
    for (;;) {
      auto got = reader->read(block);
      EXPECT_TRUE(got);
      if (!got || *got == 0) break;
      // read() counts frames, so the count is multiplied by the channels to get samples.
      all.insert(all.end(), block.begin(), block.begin() + *got * reader->format().channels);
    }
    return all;
  }

  fs::path folder_;
};

// A sample of 1.5 has to come back near +1; wrapping would flip its sign. The largest 16-bit value
// is 32767 / 32768, about 0.99997, hence the bound of 0.999 rather than 1.
TEST_F(AudioFileTest, PcmClipsRatherThanWrapsAndKeepsItsFormat) {
  const AudioFormat format{44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16};
  {
    auto writer = AudioWriter::create(path("clip.wav"), format);
    ASSERT_TRUE(writer) << writer.error();
    const std::vector<float> samples = {0.5f, 1.5f, -1.5f, 0.0f, -0.25f};
    ASSERT_TRUE(writer->write(samples));
    ASSERT_TRUE(writer->finish());
  }
  auto reader = AudioReader::open(path("clip.wav"));
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->format().sndfile_format, format.sndfile_format);
  EXPECT_EQ(reader->format().sample_rate, 44100u);
  EXPECT_EQ(reader->frames(), 5u);
  const auto back = read_all(path("clip.wav"));
  ASSERT_EQ(back.size(), 5u);
  // One 16-bit step is about 0.00003, so the tolerance allows for rounding but not for a wrong
  // value.
  EXPECT_NEAR(back[0], 0.5f, 1e-4);
  EXPECT_GT(back[1], 0.999f);
  EXPECT_LE(back[2], -0.999f);
  EXPECT_NEAR(back[4], -0.25f, 1e-4);
}

// Compares exactly, since 32-bit float samples need no conversion. Six samples in three channels
// make two frames.
TEST_F(AudioFileTest, FloatFilesKeepValuesBeyondFullScale) {
  const AudioFormat format{48000, 3, SF_FORMAT_WAV | SF_FORMAT_FLOAT};
  auto writer = AudioWriter::create(path("float.wav"), format);
  ASSERT_TRUE(writer);
  const std::vector<float> samples = {1.5f, -2.0f, 0.125f, 0.0f, 0.5f, -0.5f};
  ASSERT_TRUE(writer->write(samples));
  ASSERT_TRUE(writer->finish());
  EXPECT_EQ(read_all(path("float.wav")), samples);
}

// Starts with a three-byte file at the target path. After the dropped writer, the folder must list
// that one name, which rules out a leftover temporary file, and the size must still be 3.
TEST_F(AudioFileTest, AnUnfinishedFileLeavesNothingBehindAndKeepsTheOldOne) {
  std::ofstream(path("keep.wav")) << "old";
  {
    auto writer = AudioWriter::create(path("keep.wav"), wav_24(48000, 2));
    ASSERT_TRUE(writer);
    const std::vector<float> samples = {0.1f, 0.2f};
    ASSERT_TRUE(writer->write(samples));
  }  // dropped without finish: a failed render
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"keep.wav"});
  EXPECT_EQ(fs::file_size(path("keep.wav")), 3u);
}

// Covers a missing file, a text file with an audio name and a folder. Only the folder's reason is
// checked; for the others the start of the message is enough, as the rest comes from the system or
// the library.
TEST_F(AudioFileTest, UnreadableFilesGiveOneLine) {
  std::ofstream(path("text.wav")) << "this is not audio";
  const struct {
    std::string file;
    std::string starts;
  } cases[] = {
      {path("missing.wav"), "cannot read \"" + path("missing.wav") + "\": "},
      {path("text.wav"), "cannot read \"" + path("text.wav") + "\": "},
      {folder_.string(), "cannot read \"" + folder_.string() + "\": it is a folder"},
  };
  for (const auto& c : cases) {
    auto reader = AudioReader::open(c.file);
    ASSERT_FALSE(reader) << c.file;
    // rfind with position 0 matches only at the start, so this tests for a prefix.
    EXPECT_EQ(reader.error().rfind(c.starts, 0), 0u) << reader.error();
    EXPECT_EQ(reader.error().find('\n'), std::string::npos);
  }
  // The parent folder does not exist, so creating the writer must fail at once rather than at the
  // first write.
  auto nowhere = AudioWriter::create(path("no/such/folder/out.wav"), wav_24(48000, 2));
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.error().rfind("cannot write \"" + path("no/such/folder/out.wav") + "\": ", 0), 0u);
}

// A stereo 24-bit frame takes 2 * 3 = 6 bytes. Cutting 2400 bytes off the end leaves the header
// stating 1000 frames with data for 600, so the reader must report 600 present and 400 missing.
TEST_F(AudioFileTest, AWavFileCutShortSaysHowManyFramesItLacks) {
  const AudioFormat format{48000, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24};
  {
    auto writer = AudioWriter::create(path("whole.wav"), format);
    ASSERT_TRUE(writer) << writer.error();
    ASSERT_TRUE(writer->write(std::vector<float>(2 * 1000, 0.25f)));
    ASSERT_TRUE(writer->finish());
  }
  auto whole = AudioReader::open(path("whole.wav"));
  ASSERT_TRUE(whole) << whole.error();
  EXPECT_EQ(whole->frames(), 1000u);
  EXPECT_EQ(whole->missing_frames(), 0u);

  fs::copy_file(path("whole.wav"), path("cut.wav"));
  fs::resize_file(path("cut.wav"), fs::file_size(path("whole.wav")) - 6 * 400);  // 400 frames of 6 bytes
  auto cut = AudioReader::open(path("cut.wav"));
  ASSERT_TRUE(cut) << cut.error();
  EXPECT_EQ(cut->frames(), 600u);
  EXPECT_EQ(cut->missing_frames(), 400u);
  // Reading must also stop cleanly at the cut, with two samples for each of the 600 frames.
  EXPECT_EQ(read_all(path("cut.wav")).size(), 2 * 600u);
}

}  // namespace
}  // namespace quenbury::render
