// The audio thread never allocates, frees or locks: not in process, flush, start, stop or reset,
// not on the first block, and not when it refuses a call.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "clap/clap_api_presets.h"
#include "clap/clap_api_state.h"
#include "clap_host/audio_counting.h"
#include "clap_host/audio_thread.h"
#include "fixture.h"

namespace quillframe::test {
namespace {

// Runs a job on the audio thread with counting armed around it.
AudioCounts on_audio_thread(AudioThread& audio, const std::function<void()>& job) {
  AudioCounts counts;
  // Counting starts on the audio thread itself, around the job alone, so handing the job over
  // isn't part of the result. The counts come back through a captured reference, which relies on
  // run returning only once the job is done.
  audio.run([&] { counts = count_during(job); });
  return counts;
}

TEST(Realtime, TheCountersSeeAnAllocationOnTheAudioThread) {
  AudioThread audio;
  // The volatile pointer keeps the allocation's result observable, so the compiler has no ground
  // to drop it. The matching delete runs after counting has ended.
  void* volatile kept = nullptr;
  const AudioCounts counts = on_audio_thread(audio, [&] { kept = ::operator new(16); });
  ::operator delete(kept);
  // Zero counts in the other tests mean something only if a real allocation is seen: counters that
  // weren't hooked in would report zero as well.
  EXPECT_EQ(counts.allocations, 1u);
  EXPECT_TRUE(counting_hooks_live());
}

// Each test that takes these options also gives the host the audio thread's id before making its
// first audio call.
HostOptions checking_threads() {
  HostOptions options;
  options.thread_check = true;
  return options;
}

TEST(Realtime, TheAudioCallsNeitherAllocateNorLock) {
  Session s(checking_threads());
  AudioThread audio;
  s.host.set_audio_thread(audio.id());
  ASSERT_TRUE(s->activate());
  const clap_plugin_t* p = s->clap();
  const clap_plugin_params_t* params = s->params();
  const auto* tail = s->extension<clap_abi::PluginTail>(clap_abi::EXT_TAIL);

  // Blocks, event lists and process structs are all built here, before counting starts, so that
  // their own allocations don't show up in the plug-in's counts.
  AudioBlock stereo = AudioBlock::stereo(512);
  stereo.fill_inputs([](std::uint32_t c, std::uint32_t f) { return test_signal(c, f); });
  AudioBlock mono = AudioBlock::mono(100);
  AudioBlock empty = AudioBlock::stereo(0);
  // Ordinary changes are mixed with awkward ones: a value of 1e9, one that is not a number, a null
  // event, and one at frame 900, past the end of even the 512-frame block. Against the 100-frame
  // block the events from 100 on are late too.
  InputEvents events;
  events.value(4, 6.0, 3).value(7, 50.0, 100).value(11, 1.0, 200).value(1, 1e9, 300).note_on(60, 310);
  events.value(4, std::nan(""), 320).undersized_value(7, 0.0, 330, 8).null_event().value(8, 0.0, 900);
  OutputEvents out;
  OutputEvents refusing(false);
  const clap_process_t first = stereo.process(events.clap(), out.clap());
  const clap_process_t second = mono.process(events.clap(), refusing.clap());
  const clap_process_t third = empty.process(events.clap(), out.clap());
  bool ok = true;

  const AudioCounts counts = on_audio_thread(audio, [&] {
    // The call stands before "&& ok" here and below, so that it still runs after an earlier
    // failure. The other way round, one failure would skip the remaining calls and the counts
    // would cover less than the test claims.
    ok = p->start_processing(p) && ok;
    // Each round goes from 512 stereo frames to 100 mono frames to none, so a buffer resized when
    // the block's shape changes would be counted, as would work done only on the first block.
    for (int i = 0; i < 8; ++i) {
      ok = p->process(p, &first) == CLAP_PROCESS_CONTINUE_IF_NOT_QUIET && ok;
      ok = p->process(p, &second) == CLAP_PROCESS_CONTINUE_IF_NOT_QUIET && ok;
      ok = p->process(p, &third) == CLAP_PROCESS_CONTINUE_IF_NOT_QUIET && ok;
    }
    ok = tail->get(p) == 0 && ok;
    p->stop_processing(p);
    // This flush comes between stop and start, while the plug-in is active but not processing, so
    // the events reach it outside a process call.
    params->flush(p, events.clap(), out.clap());
    p->reset(p);
    ok = p->start_processing(p) && ok;
    ok = p->process(p, &first) == CLAP_PROCESS_CONTINUE_IF_NOT_QUIET && ok;
    p->stop_processing(p);
  });
  EXPECT_TRUE(ok) << s.host.log_text();
  EXPECT_TRUE(counts.clean()) << describe(counts);
  EXPECT_EQ(s->value(8), 0.0) << "the events did arrive";
}

// The host loads presets on the test's thread while the plug-in stays in processing; only the
// process calls that follow each load are counted. Loading may therefore allocate, but taking over
// the loaded values may not.
TEST(Realtime, PresetsLoadedByTheHostReachTheAudioThreadWithoutAllocating) {
  Session s(checking_threads());
  AudioThread audio;
  s.host.set_audio_thread(audio.id());
  ASSERT_TRUE(s->activate());
  const clap_plugin_t* p = s->clap();
  const auto* load = s->extension<clap_abi::PluginPresetLoad>(clap_abi::EXT_PRESET_LOAD);
  AudioBlock stereo = AudioBlock::stereo(256);
  stereo.fill_inputs([](std::uint32_t c, std::uint32_t f) { return test_signal(c, f); });
  InputEvents none;
  OutputEvents out;
  const clap_process_t block = stereo.process(none.clap(), out.clap());
  audio.run([&] { p->start_processing(p); });

  bool ok = true;
  AudioCounts counts;
  // The first preset comes back at the end, so every load changes the preset that was loaded
  // before it.
  for (const char* key : {"Subtle/Fine Grain", "Subtle/Soft Grit", "Subtle/Fine Grain"}) {
    ASSERT_TRUE(load->from_location(p, clap_abi::LOCATION_PLUGIN, nullptr, key)) << s.host.log_text();
    const AudioCounts during = on_audio_thread(audio, [&] {
      for (int i = 0; i < 4; ++i) ok = p->process(p, &block) == CLAP_PROCESS_CONTINUE_IF_NOT_QUIET && ok;
    });
    // The counts are summed over the three loads, so one check after processing has stopped covers
    // them all.
    counts.allocations += during.allocations;
    counts.frees += during.frees;
    counts.locks += during.locks;
  }
  audio.run([&] { p->stop_processing(p); });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(counts.clean()) << describe(counts);
  EXPECT_FALSE(out.values().empty()) << "the loads reached the host as parameter events";
}

TEST(Realtime, RefusalsNeitherAllocateNorLock) {
  Session s(checking_threads());
  AudioThread audio;
  s.host.set_audio_thread(audio.id());
  const clap_plugin_t* p = s->clap();
  AudioBlock stereo = AudioBlock::stereo(64);
  AudioBlock wide(64, PortShape{2, Width::F64}, PortShape{2, Width::F64});
  AudioBlock mismatched(64, PortShape{2, Width::F64}, PortShape{2, Width::F32});
  AudioBlock pointerless = AudioBlock::stereo(64);
  pointerless.null_channel_arrays(Side::OUTPUT);
  InputEvents events;
  events.value(4, 6.0, 3);
  OutputEvents out;
  const clap_process_t normal = stereo.process(events.clap(), out.clap());
  const clap_process_t wide_call = wide.process(events.clap(), out.clap());
  const clap_process_t mismatched_call = mismatched.process(events.clap(), out.clap());
  const clap_process_t pointerless_call = pointerless.process(events.clap(), out.clap());
  // Copied from the normal block, so the missing event list is the only thing left to refuse.
  clap_process_t no_events = normal;
  no_events.in_events = nullptr;
  bool refused = true;

  // Inactive: every audio call is refused.
  AudioCounts counts = on_audio_thread(audio, [&] {
    // Two rounds, so that a refusal repeated after the first is counted as well.
    for (int i = 0; i < 2; ++i) {
      refused = !p->start_processing(p) && refused;
      refused = p->process(p, &normal) == CLAP_PROCESS_ERROR && refused;
      p->reset(p);
      p->stop_processing(p);
    }
  });
  EXPECT_TRUE(refused);
  EXPECT_TRUE(counts.clean()) << "inactive: " << describe(counts);

  ASSERT_TRUE(s->activate());
  counts = on_audio_thread(audio, [&] {
    // Here the flag also takes in a start that must succeed. Without a successful start, the
    // errors below could come from the plug-in not processing and not from the bad blocks.
    refused = p->start_processing(p) && refused;
    for (int i = 0; i < 2; ++i) {
      refused = p->process(p, &wide_call) == CLAP_PROCESS_ERROR && refused;
      refused = p->process(p, &mismatched_call) == CLAP_PROCESS_ERROR && refused;
      refused = p->process(p, &pointerless_call) == CLAP_PROCESS_ERROR && refused;
      refused = p->process(p, nullptr) == CLAP_PROCESS_ERROR && refused;
      refused = p->process(nullptr, &normal) == CLAP_PROCESS_ERROR && refused;
      refused = p->process(p, &no_events) == CLAP_PROCESS_ERROR && refused;
    }
    p->stop_processing(p);
  });
  EXPECT_TRUE(refused) << s.host.log_text();
  EXPECT_TRUE(counts.clean()) << "refused blocks: " << describe(counts);
  EXPECT_TRUE(s.host.logged("expected f32 audio")) << s.host.log_text();
}

}  // namespace
}  // namespace quillframe::test
