// The audio block hands the plug-in exactly the pointers a test asks for, and its guards catch
// a write outside the frames.

#include <gtest/gtest.h>

#include "clap_host/audio_block.h"

namespace quillframe::test {
namespace {

// With 16 stereo frames both ports report two channels, and the 64-bit pointer is null because the
// default layout carries 32-bit samples.
TEST(AudioBlock, OutOfPlaceStereoHasSeparateThirtyTwoBitChannels) {
  AudioBlock block = AudioBlock::stereo(16);
  // Each sample encodes its own place as c * 100 + f, so a swapped channel or a shifted frame
  // shows at once: channel 1, frame 3 must read 103.
  block.fill_inputs([](std::uint32_t c, std::uint32_t f) { return static_cast<float>(c * 100 + f); });
  const clap_process_t p = block.process(nullptr, nullptr);
  ASSERT_EQ(p.audio_inputs_count, 1u);
  ASSERT_EQ(p.audio_outputs_count, 1u);
  EXPECT_EQ(p.frames_count, 16u);
  EXPECT_EQ(p.audio_inputs[0].channel_count, 2u);
  EXPECT_EQ(p.audio_inputs[0].data64, nullptr);
  EXPECT_EQ(p.audio_inputs[0].data32[1][3], 103.0f);
  EXPECT_NE(p.audio_outputs[0].data32[0], p.audio_inputs[0].data32[0]);
  EXPECT_TRUE(block.guards_intact());
}

TEST(AudioBlock, RewiringsChangeOnlyWhatThePluginSees) {
  AudioBlock in_place = AudioBlock::stereo(8);
  in_place.make_in_place();
  clap_process_t p = in_place.process(nullptr, nullptr);
  EXPECT_EQ(p.audio_outputs[0].data32[1], p.audio_inputs[0].data32[1]);

  AudioBlock shifted = AudioBlock::stereo(8);
  shifted.overlap_outputs(3);
  p = shifted.process(nullptr, nullptr);
  // With 8 frames and a shift of 3, output frames 0 to 4 lie on input frames 3 to 7, and output
  // frames 5 to 7 lie past the input's end.
  EXPECT_EQ(p.audio_outputs[0].data32[0], p.audio_inputs[0].data32[0] + 3);
  p.audio_outputs[0].data32[0][7] = 1.0f;  // inside the output's frames, past the input's
  EXPECT_TRUE(shifted.guards_intact());

  // The input starts with both widths, so both of its null pointers below come from
  // null_channel_arrays. The output has a null data32 for another reason: its shape is F64 alone.
  AudioBlock nulls(8, PortShape{2, Width::BOTH}, PortShape{2, Width::F64});
  nulls.null_channel_arrays(Side::INPUT);
  p = nulls.process(nullptr, nullptr);
  EXPECT_EQ(p.audio_inputs[0].channel_count, 2u);
  EXPECT_EQ(p.audio_inputs[0].data32, nullptr);
  EXPECT_EQ(p.audio_inputs[0].data64, nullptr);
  EXPECT_EQ(p.audio_outputs[0].data32, nullptr);
  EXPECT_NE(p.audio_outputs[0].data64, nullptr);

  // A missing port gives a count of 0 and a null array, not a port with zero channels.
  AudioBlock absent(8, std::nullopt, PortShape{1, Width::F32});
  p = absent.process(nullptr, nullptr);
  EXPECT_EQ(p.audio_inputs_count, 0u);
  EXPECT_EQ(p.audio_inputs, nullptr);
}

TEST(AudioBlock, GuardsSeeAWriteJustOutsideTheFrames) {
  // Valid frames are 0 to 7, so -1 and 8 are the nearest indexes outside on either side. Each
  // round builds a new block, since a damaged guard would spoil the next round's first check.
  for (int where : {-1, 8}) {
    AudioBlock block = AudioBlock::stereo(8);
    clap_process_t p = block.process(nullptr, nullptr);
    EXPECT_TRUE(block.guards_intact());
    // Writing 0.0f is noticed as long as the guard's fill pattern is something other than zero
    // bytes.
    p.audio_outputs[0].data32[1][where] = 0.0f;
    EXPECT_FALSE(block.guards_intact()) << where;
  }
  AudioBlock wide(8, PortShape{1, Width::F64}, PortShape{1, Width::F64});
  clap_process_t p = wide.process(nullptr, nullptr);
  // The input side has guards too, here at 64-bit sample width.
  p.audio_inputs[0].data64[0][8] = 0.0;
  EXPECT_FALSE(wide.guards_intact());
}

}  // namespace
}  // namespace quillframe::test
