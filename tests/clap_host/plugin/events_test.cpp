// Host parameter events inside a block: the block is split at their times, values are clamped,
// and everything that is not a value for one of our parameters leaves the sound alone. Broken
// lists (out of time order, undersized or null events, non-finite values) never process a frame
// twice, overrun a buffer or reach the engine.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fixture.h"

namespace quillframe::test {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Each call plays through a new instance, so no state carries over from an earlier run. Two
// results can then differ only through their blocks and events, which is what makes bit-for-bit
// comparison meaningful.
Played play_fresh(const std::vector<BlockPlan>& blocks) {
  Session s;
  s.start();
  Played played = play(*s, blocks);
  for (clap_process_status status : played.statuses) EXPECT_EQ(status, CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
  EXPECT_TRUE(played.guards_intact);
  return played;
}

bool same_sound(const Played& a, const Played& b) {
  return same_bits(a.channels[0], b.channels[0]) && same_bits(a.channels[1], b.channels[1]);
}

// Plays one block with a hand-built event list through a fresh instance.
Played play_list(const InputEvents& in, std::uint32_t frames = 64) {
  Session s;
  s.start();
  AudioBlock block = AudioBlock::stereo(frames);
  // The signal starts at frame 0, just as in play's first block, so the result can be compared
  // with play_fresh for one block of the same length.
  block.fill_inputs([](std::uint32_t c, std::uint32_t f) { return test_signal(c, f); });
  OutputEvents out;
  Played played;
  played.statuses.push_back(s->process(block, in, out));
  played.channels = {block.output(0), block.output(1)};
  played.guards_intact = block.guards_intact();
  EXPECT_TRUE(out.events().empty()) << "host changes are never echoed back";
  return played;
}

const Played& untouched() {
  // Rendered once, on first use, and shared: one 64-frame block with default settings and no
  // events.
  static const Played played = play_fresh({{64, {}}});
  return played;
}

TEST(Events, AValueEventChangesTheSound) {
  EXPECT_FALSE(same_sound(play_fresh({{64, {{4, 12.0, 0}}}}), untouched()));
  // The same value at frame 40 and at frame 0 must differ, which shows that the event's time
  // counts as well as its value.
  EXPECT_FALSE(same_sound(play_fresh({{64, {{4, 12.0, 40}}}}), play_fresh({{64, {{4, 12.0, 0}}}})));
}

TEST(Events, OneBlockWithAnEventSoundsLikeTwoBlocksSplitAtIt) {
  // The times cover both ends and the middle. At 0 the split run begins with a block of no frames,
  // and at 63 its second block is a single frame.
  for (std::uint32_t t : {0u, 1u, 10u, 31u, 32u, 33u, 63u}) {
    const Played whole = play_fresh({{64, {{4, 12.0, t}, {7, 50.0, t}}}});
    const Played split = play_fresh({{t, {}}, {64 - t, {{4, 12.0, 0}, {7, 50.0, 0}}}});
    EXPECT_TRUE(same_sound(whole, split)) << "event at " << t;
  }
}

TEST(Events, SeveralEventTimesSoundLikeBlocksSplitAtEachOfThem) {
  // The times 5, 40 and 95 cut the 96 frames into blocks of 5, 35, 55 and 1. In the split run each
  // event moves to time 0 of the block that starts at its time, and the two events at 40 share one
  // block.
  const Played whole = play_fresh({{96, {{4, 12.0, 5}, {4, 2.0, 40}, {1, 20.0, 40}, {7, 0.0, 95}}}});
  const Played split = play_fresh({{5, {}}, {35, {{4, 12.0, 0}}}, {55, {{4, 2.0, 0}, {1, 20.0, 0}}},
                                   {1, {{7, 0.0, 0}}}});
  EXPECT_TRUE(same_sound(whole, split));
}

TEST(Events, EventsAtOrPastTheEndApplyAfterTheBlock) {
  // A 64-frame block has frames 0 to 63, so 64 is the first time past its end. Such events are not
  // dropped: they take effect from the first frame of the next block, however late their time is.
  for (std::uint32_t t : {64u, 65u, 100000u}) {
    const Played late = play_fresh({{64, {{4, 12.0, t}}}, {64, {}}});
    const Played next = play_fresh({{64, {}}, {64, {{4, 12.0, 0}}}});
    EXPECT_TRUE(same_sound(late, next)) << t;
  }
}

TEST(Events, TheLaterOfTwoValuesAtTheSameTimeWins) {
  Session s;
  s.start();
  const Played both = play(*s, {{64, {{4, 3.0, 8}, {4, 12.0, 8}}}});
  EXPECT_EQ(s->value(4), 12.0);
  EXPECT_TRUE(same_sound(both, play_fresh({{64, {{4, 12.0, 8}}}})));
}

TEST(Events, ValuesAreClampedAndRoundedBeforeTheyReachEngineAndEditor) {
  struct Case {
    clap_id id;
    double sent;
    double applied;
  };
  // Values outside the range go to its nearest end, as 1000 becomes 20 for id 1. Id 8 also takes
  // whole steps only, so 1.5 becomes 2 and 0.4 becomes 0. The value 3.5e38 lies just above the
  // largest float, so narrowing it before clamping would overflow.
  for (const Case& c : {Case{1, 1000.0, 20.0}, Case{4, -5.0, 1.0}, Case{8, 1.5, 2.0}, Case{8, 0.4, 0.0},
                        Case{9, 1e9, 5000.0}, Case{7, -3.0, 0.0},
                        // Finite doubles beyond float's range are held to the range, not narrowed.
                        Case{9, 1e300, 5000.0}, Case{7, -1e300, 0.0}, Case{8, 3.5e38, 2.0},
                        Case{4, std::numeric_limits<double>::max(), 16.0}}) {
    Session s;
    s.start();
    const Played sent = play(*s, {{64, {{c.id, c.sent, 10}}}});
    EXPECT_EQ(s->value(c.id), c.applied) << c.id << " sent " << c.sent;
    // The line above checks the value the plug-in reports; this one checks that the engine heard
    // the same value, by sending the clamped one to a fresh instance.
    EXPECT_TRUE(same_sound(sent, play_fresh({{64, {{c.id, c.applied, 10}}}}))) << c.id << " " << c.sent;
  }
}

TEST(Events, NonFiniteValuesAreIgnored) {
  for (double bad : {NaN, INF, -INF}) {
    Session s;
    s.start();
    const Played played = play(*s, {{64, {{4, bad, 0}, {7, bad, 20}}}});
    EXPECT_TRUE(same_sound(played, untouched())) << bad;
    // 4.0 and 100.0 are the defaults: a bad value leaves the old one standing and is not clamped
    // to an end of the range, even when it is infinite.
    EXPECT_EQ(s->value(4), 4.0) << bad;
    EXPECT_EQ(s->value(7), 100.0) << bad;

    // flush takes events without any audio, so it is checked separately from process.
    InputEvents flushed;
    flushed.value(4, bad);
    OutputEvents out;
    s->flush(flushed, out);
    EXPECT_EQ(s->value(4), 4.0) << "through flush, " << bad;
  }
}

TEST(Events, UnknownIdsAndOtherEventKindsLeaveTheSoundAlone) {
  InputEvents in;
  in.value(11, 5.0, 3).value(0, 5.0, 4).value(4294967295u, 5.0, 5);
  in.modulation(4, 0.5, 6).gesture(4, true, 7).gesture(4, false, 8).note_on(60, 9).midi(10).transport(11);
  // Apart from its space id this is a valid event that would change the sound, so only the check
  // of the space can keep it out.
  clap_event_param_value_t foreign = param_value(4, 12.0, 12);
  foreign.header.space_id = 7;  // not the core event space
  in.add(foreign);
  EXPECT_TRUE(same_sound(play_list(in), untouched()));
}

TEST(Events, NoteAndPortFieldsOfAValueEventAreIgnored) {
  InputEvents in;
  clap_event_param_value_t event = param_value(4, 12.0, 20);
  // These fields narrow the event to one note on one port and channel. The value must apply to the
  // whole plug-in all the same.
  event.note_id = 3;
  event.port_index = 0;
  event.channel = 1;
  event.key = 60;
  in.add(event);
  EXPECT_TRUE(same_sound(play_list(in), play_fresh({{64, {{4, 12.0, 20}}}})));
}

TEST(Events, UndersizedAndNullEventsAreSkipped) {
  InputEvents in;
  // The three sizes are a bare header, one byte short of a full value event, and zero. Each event
  // carries a value away from the default, so reading any of them would show in the sound.
  in.undersized_value(4, 12.0, 0, sizeof(clap_event_header_t));
  in.undersized_value(7, 0.0, 0, sizeof(clap_event_param_value_t) - 1);
  in.undersized_value(1, 20.0, 0, 0);
  in.null_event();
  in.value(4, 2.0, 30);  // a good event after the broken ones still counts
  const Played played = play_list(in);
  EXPECT_TRUE(same_sound(played, play_fresh({{64, {{4, 2.0, 30}}}})));
  // Guards against a pass in which the good event was skipped along with the broken ones.
  EXPECT_FALSE(same_sound(played, untouched()));
}

TEST(Events, OutOfOrderEventsNeverGoBackInTime) {
  // Each batch starts at the larger of its own time and the end of the one before.
  struct Case {
    std::vector<TimedValue> sent;
    std::vector<TimedValue> equivalent;
  };
  // In the first case 2.0 is due at 10 but follows an event at 40, so it also applies at 40 and,
  // being later in the list, wins. In the second the event at 50 keeps its time. In the third 100
  // is past the end and is held at 64, and the event at 5 then waits there too.
  const Case cases[] = {
      {{{4, 12.0, 40}, {4, 2.0, 10}}, {{4, 12.0, 40}, {4, 2.0, 40}}},
      {{{4, 12.0, 40}, {7, 10.0, 10}, {1, 15.0, 50}}, {{4, 12.0, 40}, {7, 10.0, 40}, {1, 15.0, 50}}},
      {{{4, 12.0, 100}, {4, 2.0, 5}}, {{4, 12.0, 64}, {4, 2.0, 64}}},
  };
  for (const Case& c : cases) {
    Session s;
    s.start();
    // The empty second block makes changes held back to the end of the first one audible.
    const Played sent = play(*s, {{64, c.sent}, {64, {}}});
    EXPECT_TRUE(sent.guards_intact);
    EXPECT_EQ(s->value(c.sent.back().id), c.sent.back().value);
    EXPECT_TRUE(same_sound(sent, play_fresh({{64, c.equivalent}, {64, {}}})));
  }
}

TEST(Events, HostValuesReachTheEditorAndTheSavedState) {
  Session s;
  s.start();
  play(*s, {{64, {{4, 7.5, 12}, {8, 0.0, 30}}}});
  auto saved = s->save();  // no editor tick in between
  ASSERT_TRUE(saved);
  const auto blob = read_blob(*saved);
  ASSERT_TRUE(blob);
  // The saved parameters follow the order of their ids, which start at 1, so id 4 is at index 3
  // and id 8 at index 7.
  EXPECT_EQ(blob->params[3].value, 7.5f);
  EXPECT_EQ(blob->params[7].value, 0.0f);
  EXPECT_EQ(s->value(4), 7.5);
}

}  // namespace
}  // namespace quillframe::test
