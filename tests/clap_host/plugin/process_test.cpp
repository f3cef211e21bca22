// Block processing over every buffer shape a host may send: the crushed sound itself, in place
// against out of place, mono, stereo, a third channel, missing ports, zero frames, 64-bit and
// mixed widths, null channel pointers and overlapping buffers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/float_mode.h"
#include "fixture.h"

namespace quillframe::test {
namespace {

constexpr std::uint32_t FRAMES = 256;

void fill_signal(AudioBlock& block) {
  // Odd and even channels get different signals, and a third channel (2 % 2 = 0) repeats the first
  // one's.
  block.fill_inputs([](std::uint32_t c, std::uint32_t f) { return test_signal(c % 2, f); });
}

// The output of a fresh, active instance for the standard stereo block.
std::array<std::vector<float>, 2> reference_stereo(std::uint32_t frames = FRAMES) {
  // A new instance with default parameters and no earlier blocks. Tests that compare with this
  // output must likewise use the first block of a fresh session.
  Session s;
  s.start();
  AudioBlock block = AudioBlock::stereo(frames);
  fill_signal(block);
  InputEvents in;
  OutputEvents out;
  EXPECT_EQ(s->process(block, in, out), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
  return {block.output(0), block.output(1)};
}

TEST(Process, CrushesToFourBitLevelsAtTheDefaults) {
  Session s;
  s.start();
  AudioBlock block = AudioBlock::stereo(FRAMES);
  fill_signal(block);
  InputEvents in;
  OutputEvents out;
  ASSERT_EQ(s->process(block, in, out), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET) << s.host.log_text();
  // Asymmetric 4-bit levels sit at odd multiples of 1/15; near zero the steps fade out.
  std::uint32_t checked = 0;
  for (std::uint32_t c = 0; c < 2; ++c) {
    const std::vector<float> output = block.output(c);
    for (std::uint32_t f = 0; f < FRAMES; ++f) {
      // Quiet samples are left out because the fading steps there do not sit on the grid.
      if (std::fabs(block.in(c)[f]) < 0.1f) continue;
      const float steps = output[f] * 15.0f;
      // Finds the nearest odd number. An output of 0.2 gives steps = 3, and 2 * round(1) + 1 = 3,
      // which matches. An output of 0.25 gives 3.75, whose nearest odd number is 3, and so fails
      // by 0.75.
      const float odd = 2.0f * std::round((steps - 1.0f) / 2.0f) + 1.0f;
      EXPECT_NEAR(steps, odd, 1e-4) << "channel " << c << " frame " << f << " in " << block.in(c)[f];
      ++checked;
    }
  }
  // More than half of the 512 samples must have been compared, or a quiet signal could pass by
  // being skipped.
  EXPECT_GT(checked, FRAMES);
  EXPECT_TRUE(out.events().empty()) << "nothing to tell the host";
  EXPECT_TRUE(block.guards_intact());
}

TEST(Process, InPlaceGivesTheSameBitsAsOutOfPlace) {
  const auto reference = reference_stereo();
  Session s;
  s.start();
  AudioBlock block = AudioBlock::stereo(FRAMES);
  fill_signal(block);
  // The signal goes in first; from here on, input and output are the same memory.
  block.make_in_place();
  InputEvents in;
  OutputEvents out;
  ASSERT_EQ(s->process(block, in, out), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
  EXPECT_TRUE(same_bits(block.output(0), reference[0]));
  EXPECT_TRUE(same_bits(block.output(1), reference[1]));
  // Reading through the input pointers must show the crushed sound too, which proves the block
  // really ran in place.
  EXPECT_TRUE(same_bits(std::vector<float>(block.in(0), block.in(0) + FRAMES), reference[0]));
  EXPECT_TRUE(block.guards_intact());
}

TEST(Process, MonoCrushesLikeEitherStereoChannel) {
  // With auto gain off each channel is crushed on its own, so mono matches the left channel.
  const auto reference = reference_stereo();
  Session s;
  s.start();
  AudioBlock block = AudioBlock::mono(FRAMES);
  // Channel 0 of the mono block carries the same signal as the left channel of the reference.
  fill_signal(block);
  InputEvents in;
  OutputEvents out;
  ASSERT_EQ(s->process(block, in, out), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
  EXPECT_TRUE(same_bits(block.output(0), reference[0]));
  EXPECT_TRUE(block.guards_intact());
}

TEST(Process, AThirdChannelIsNeitherCopiedNorProcessed) {
  const auto reference = reference_stereo();
  for (bool in_place : {false, true}) {
    Session s;
    s.start();
    AudioBlock block(FRAMES, PortShape{3, Width::F32}, PortShape{3, Width::F32});
    fill_signal(block);
    // Has to come before make_in_place: once the memory is shared, filling the outputs would wipe
    // out the input signal.
    block.fill_outputs(0.25f);
    if (in_place) block.make_in_place();
    InputEvents in;
    OutputEvents out;
    ASSERT_EQ(s->process(block, in, out), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
    EXPECT_TRUE(same_bits(block.output(0), reference[0])) << in_place;
    EXPECT_TRUE(same_bits(block.output(1), reference[1])) << in_place;
    const std::vector<float> third = block.output(2);
    for (std::uint32_t f = 0; f < FRAMES; ++f) {
      // Out of place, an untouched third output still holds the 0.25 put there. In place it is the
      // input's memory, so it still holds the signal of channel 2, which equals that of channel 0.
      const float expected = in_place ? test_signal(0, f) : 0.25f;
      ASSERT_TRUE(same_bits(third[f], expected)) << "in place " << in_place << " frame " << f;
    }
    EXPECT_TRUE(block.guards_intact());
  }
}

// The 4-bit levels at odd multiples of 1/15 do not include zero, so silence comes out as exact
// zeros only because the steps fade out near it.
TEST(Process, AnOutputWithoutInputGetsCrushedSilence) {
  for (std::uint32_t channels : {1u, 2u}) {
    Session s;
    s.start();
    AudioBlock block(FRAMES, std::nullopt, PortShape{channels, Width::F32});
    block.fill_outputs(0.5f);  // whatever the host left there is overwritten
    InputEvents in;
    OutputEvents out;
    ASSERT_EQ(s->process(block, in, out), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
    for (std::uint32_t c = 0; c < channels; ++c)
      EXPECT_TRUE(same_bits(block.output(c), std::vector<float>(FRAMES, 0.0f))) << channels;
    EXPECT_TRUE(block.guards_intact());
  }
}

TEST(Process, BlocksWithoutOutputsStillApplyTheirEvents) {
  struct Case {
    const char* name;
    std::optional<PortShape> input;
  };
  for (const Case& c : {Case{"no ports", std::nullopt}, Case{"input only", PortShape{2, Width::F32}}}) {
    Session s;
    s.start();
    AudioBlock block(FRAMES, c.input, std::nullopt);
    fill_signal(block);
    InputEvents in;
    // Sets Bit Depth at frame 3. With no output to write there is no sound to crush, but the value
    // must still be taken over.
    in.value(4, 9.0, 3);
    OutputEvents out;
    const clap_process_status status = s->process(block, in, out);
    // Either answer will do, since there is no output whose loudness the host could judge.
    EXPECT_TRUE(status == CLAP_PROCESS_CONTINUE || status == CLAP_PROCESS_CONTINUE_IF_NOT_QUIET) << c.name;
    EXPECT_EQ(s->value(4), 9.0) << c.name;
    if (c.input) {
      EXPECT_TRUE(same_bits(block.in(0)[7], test_signal(0, 7))) << "the input is left alone";
    }
    EXPECT_TRUE(block.guards_intact());
  }
}

TEST(Process, AZeroFrameBlockAppliesItsEvents) {
  Session s;
  s.start();
  AudioBlock block = AudioBlock::stereo(0);
  InputEvents in;
  // Frame 5 lies past the end of a block of no frames, and the event must be applied all the same.
  in.value(7, 40.0, 0).value(4, 6.0, 5);
  OutputEvents out;
  EXPECT_EQ(s->process(block, in, out), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
  EXPECT_EQ(s->value(7), 40.0);
  EXPECT_EQ(s->value(4), 6.0);
  EXPECT_TRUE(block.guards_intact());
}

struct WidthCase {
  const char* name;
  std::optional<PortShape> input;
  std::optional<PortShape> output;
  bool accepted;
  // Set for the cases whose log is checked. It stays false for "64 in, 32 out", where the refusal
  // is required but its log text is left open.
  bool says_expected_f32 = false;
};

TEST(Process, AcceptsThirtyTwoBitBuffersOnly) {
  const auto reference = reference_stereo();
  const PortShape f32{2, Width::F32};
  const PortShape f64{2, Width::F64};
  const PortShape both{2, Width::BOTH};
  // A block is accepted when each port it has offers 32-bit samples, whether or not it offers
  // 64-bit ones beside them. One port with 64-bit samples alone is enough for a refusal.
  const WidthCase cases[] = {
      {"both in, 32 out", both, f32, true},
      {"32 in, both out", f32, both, true},
      {"both in, both out", both, both, true},
      {"64 in, 32 out", f64, f32, false},
      {"32 in, 64 out", f32, f64, false, true},
      {"64 in, 64 out", f64, f64, false, true},
      {"64 out only", std::nullopt, f64, false, true},
      {"64 in only", f64, std::nullopt, false, true},
  };
  for (const WidthCase& c : cases) {
    Session s;
    s.start();
    AudioBlock block(FRAMES, c.input, c.output);
    fill_signal(block);
    block.fill_outputs(0.25f);
    InputEvents in;
    OutputEvents out;
    // The second round shows that a refusal repeats and the instance does not start accepting the
    // buffers. Accepted cases leave after one block, because the reference describes a first
    // block.
    for (int repeat = 0; repeat < 2; ++repeat) {
      const clap_process_status status = s->process(block, in, out);
      if (c.accepted) {
        ASSERT_EQ(status, CLAP_PROCESS_CONTINUE_IF_NOT_QUIET) << c.name;
        EXPECT_TRUE(same_bits(block.output(0), reference[0])) << c.name;
        EXPECT_TRUE(same_bits(block.output(1), reference[1])) << c.name;
        break;
      }
      EXPECT_EQ(status, CLAP_PROCESS_ERROR) << c.name << " block " << repeat;
    }
    if (!c.accepted && c.output) {
      // Null for a port without 64-bit samples. The refused case with a 32-bit output is covered
      // by the check on out(0) instead.
      const double* wide = block.out64(0);
      for (std::uint32_t f = 0; f < FRAMES; ++f) {
        if (wide) {
          ASSERT_EQ(wide[f], 0.25) << c.name << ": a refused block writes nothing";
        }
        if (c.output->width == Width::F32) {
          ASSERT_EQ(block.out(0)[f], 0.25f) << c.name;
        }
      }
    }
    if (c.says_expected_f32) {
      EXPECT_TRUE(s.host.logged("expected f32 audio")) << c.name << ": " << s.host.log_text();
    }
    EXPECT_TRUE(block.guards_intact()) << c.name;
  }
}

TEST(Process, RefusesAPortWithoutChannelPointers) {
  for (Side side : {Side::INPUT, Side::OUTPUT}) {
    Session s;
    s.start();
    AudioBlock block = AudioBlock::stereo(FRAMES);
    fill_signal(block);
    block.fill_outputs(0.25f);
    // Takes away the port's whole list of channels, unlike the next test, where the list is there
    // and one entry is null. This case must be an error.
    block.null_channel_arrays(side);
    InputEvents in;
    OutputEvents out;
    EXPECT_EQ(s->process(block, in, out), CLAP_PROCESS_ERROR);
    EXPECT_TRUE(block.guards_intact());
  }
}

TEST(Process, SkipsOrRefusesANullChannel) {
  for (Side side : {Side::INPUT, Side::OUTPUT}) {
    for (std::uint32_t channel : {0u, 1u}) {
      Session s;
      s.start();
      AudioBlock block = AudioBlock::stereo(FRAMES);
      fill_signal(block);
      block.fill_outputs(0.25f);
      block.null_channel(side, channel);
      InputEvents in;
      OutputEvents out;
      const clap_process_status status = s->process(block, in, out);
      // The test leaves the choice between skipping the channel and refusing the block open. What
      // it insists on is that nothing is written outside the buffers and that the next block
      // works.
      EXPECT_TRUE(status == CLAP_PROCESS_ERROR || status == CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
      EXPECT_TRUE(block.guards_intact());
      // The instance goes on as before.
      AudioBlock next = AudioBlock::stereo(16);
      // The event lists can be used again because nothing was put into `in`. A status of
      // "continue" shows that a refusal does not leave the instance stuck.
      EXPECT_EQ(s->process(next, in, out), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
    }
  }
}

TEST(Process, OverlappingBuffersActAsIfTheInputWereCopiedFirst) {
  const auto reference = reference_stereo();
  // Both directions matter. When an output starts one sample after its input, writing output 0
  // destroys input 1 before a forward loop reads it; when it starts before, a backward loop goes
  // wrong. All the shifts are smaller than the block, so the buffers do overlap.
  for (std::int32_t shift : {-5, -1, 1, 7, 64}) {
    Session s;
    s.start();
    AudioBlock block = AudioBlock::stereo(FRAMES);
    fill_signal(block);
    block.overlap_outputs(shift);
    InputEvents in;
    OutputEvents out;
    ASSERT_EQ(s->process(block, in, out), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET) << shift;
    EXPECT_TRUE(same_bits(block.output(0), reference[0])) << "shift " << shift;
    EXPECT_TRUE(same_bits(block.output(1), reference[1])) << "shift " << shift;
    EXPECT_TRUE(block.guards_intact()) << shift;
  }
}

TEST(Process, ResetStartsOverLikeAFreshActivation) {
  Session fresh;
  fresh.start();
  const Played expected = play(*fresh, {{128, {}}});

  Session s;
  s.start();
  // Changes Bit Depth at once and Mix halfway through, so the engine is well away from a fresh
  // start.
  play(*s, {{100, {{4, 2.0, 0}, {7, 30.0, 50}}}});
  // Puts the parameters back to their defaults. Any difference left after the reset then comes
  // from processing state and not from a setting.
  ASSERT_TRUE(s->load(state_blob({3, default_entries()})));
  // A block of no frames gives a ramp towards the loaded values no time to run, so the reset has
  // to end it.
  play(*s, {{0, {}}});  // the load reaches the engine
  s->reset();
  const Played after = play(*s, {{128, {}}});
  EXPECT_TRUE(same_bits(after.channels[0], expected.channels[0]));
  EXPECT_TRUE(same_bits(after.channels[1], expected.channels[1]));
}

TEST(Process, BlockSizesDoNotChangeTheSound) {
  Session whole_session;
  whole_session.start();
  const Played whole = play(*whole_session, {{96, {{4, 12.0, 0}}}});
  // 96 blocks of one frame, with the event in the first alone; repeated in the others it would be
  // a different performance.
  std::vector<BlockPlan> singles(96, BlockPlan{1, {}});
  singles[0].events = {{4, 12.0, 0}};
  // Each split adds up to the same 96 frames: 96 * 1, 10 + 54 + 32, and 31 + 2 + 0 + 63. The empty
  // block in the last one must not move anything forward. The event stays at frame 0 of the first
  // block, so a change still settling at a block's end must carry on in the next.
  const std::vector<std::vector<BlockPlan>> splits = {
      singles,
      {{10, {{4, 12.0, 0}}}, {54, {}}, {32, {}}},
      {{31, {{4, 12.0, 0}}}, {2, {}}, {0, {}}, {63, {}}},
  };
  for (const auto& split : splits) {
    Session s;
    s.start();
    const Played played = play(*s, split);
    EXPECT_TRUE(same_bits(played.channels[0], whole.channels[0])) << split.size() << " blocks";
    EXPECT_TRUE(same_bits(played.channels[1], whole.channels[1])) << split.size() << " blocks";
  }
}

TEST(Process, NoMixGivesTheInputBitForBit) {
  // Loaded before activation, so the engine starts at mix 0 without a ramp.
  Session s;
  // Bit Depth 1 crushes hard, so the least bit of processed sound leaking through at mix 0 would
  // change the samples.
  ASSERT_TRUE(s->load(state_blob({3, {{7, 0.0f}, {4, 1.0f}, {1, 20.0f}}})));
  s.start();
  const Played played = play(*s, {{200, {}}});
  for (std::uint32_t c = 0; c < 2; ++c)
    for (std::uint32_t f = 0; f < 200; ++f)
      ASSERT_TRUE(same_bits(played.channels[c][f], test_signal(c, f))) << "channel " << c << " frame " << f;
}

TEST(Process, DenormalsAreFlushedAndTheHostsFloatingPointModeIsRestored) {
  using Register = FloatControlRegister;
  using Mode = Register::Mode;
  const Mode saved = Register::read();
  // Runs once with flushing off in the host and once with it on, so a plug-in that always left the
  // same mode behind would fail one of the two.
  for (Mode host_mode : {saved & ~Register::FLUSH, saved | Register::FLUSH}) {
    Session s;
    s.start();
    // Set after start, right before processing, so this is the mode the plug-in finds on entry.
    Register::write(host_mode);
    AudioBlock block = AudioBlock::stereo(64);
    // Both values are below the smallest normal float, about 1.2e-38, and so are denormal; the
    // signs alternate.
    block.fill_inputs([](std::uint32_t, std::uint32_t f) { return f % 2 ? 1e-40f : -3e-39f; });
    InputEvents in;
    OutputEvents out;
    EXPECT_EQ(s->process(block, in, out), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
    // Read right after the call, before other code can touch the register.
    const Mode after_block = Register::read();
    for (std::uint32_t c = 0; c < 2; ++c)
      for (float sample : block.output(c)) ASSERT_EQ(std::fpclassify(sample), FP_ZERO) << sample;

    AudioBlock wide(64, PortShape{2, Width::F64}, PortShape{2, Width::F64});
    // A refused block leaves by another path, which has to give the host's mode back as well.
    EXPECT_EQ(s->process(wide, in, out), CLAP_PROCESS_ERROR);
    const Mode after_refusal = Register::read();
    // The thread's own mode returns before the two comparisons, so they are made and reported in
    // the mode the test began with.
    Register::write(saved);
    EXPECT_EQ(after_block, host_mode);
    EXPECT_EQ(after_refusal, host_mode);
  }
}

}  // namespace
}  // namespace quillframe::test
