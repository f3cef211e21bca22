// The adapter's thread checks, on an in-process instance whose host can tell its threads apart.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clap/adapter.h"
#include "clap/instance.h"
#include "clap_host/audio_block.h"
#include "clap_host/audio_thread.h"
#include "clap_host/event_lists.h"
#include "clap_host/memory_streams.h"
#include "clap_host/plugin.h"
#include "clap_host/test_host.h"
#include "quenbury/plugin.h"

namespace quillframe::test {
namespace {

constexpr clap_id BIT_DEPTH = 4;

// An in-process instance over the host, active at 48 kHz; null (with a failure) when that fails.
std::unique_ptr<Plugin> active_plugin(EntryScope& entry, TestHost& host) {
  EXPECT_TRUE(entry.ok());
  if (!entry.ok()) return nullptr;
  auto created = Plugin::create(*entry.factory(), host, quenbury::PLUGIN_ID.data());
  EXPECT_TRUE(created) << created.error();
  if (!created || !(*created)->activate()) return nullptr;
  return std::move(*created);
}

// Whether a block's settled second half was crushed: asymmetric levels at `bits` sit at odd
// multiples of 1 / (2^bits - 1) (within the power curve's rounding; near zero the steps fade
// out), and nearly every sample away from zero moved onto one.
bool crushed(AudioBlock& block, int bits, std::uint32_t frames) {
  const float scale = static_cast<float>((1 << bits) - 1);
  std::uint32_t checked = 0;
  std::uint32_t on_levels = 0;
  for (std::uint32_t c = 0; c < 2; ++c) {
    const std::vector<float> output = block.output(c);
    for (std::uint32_t f = frames / 2; f < frames; ++f) {
      if (std::fabs(block.in(c)[f]) < 0.1f) continue;
      ++checked;
      const float steps = output[f] * scale;
      const float odd = 2.0f * std::round((steps - 1.0f) / 2.0f) + 1.0f;
      if (std::fabs(steps - odd) < 0.05f && output[f] != block.in(c)[f]) ++on_levels;
    }
  }
  return checked > frames / 2 && on_levels > checked * 95 / 100;
}

// A host's thread-check answer never silences audio: whatever it says about the thread that
// renders, start_processing, the active flush and process all run, and a host that disowns its
// rendering thread is reported in one line.
TEST(ThreadCheck, TheHostsAnswerNeverRefusesAValidAudioCall) {
  struct Row {
    const char* name;
    bool thread_check;
    bool disowns;
    std::size_t lines;
  };
  const Row rows[] = {
      {"no thread-check", false, false, 0},
      {"a correct thread-check", true, false, 0},
      {"a thread-check that disowns the render thread", true, true, 1},
  };
  // The bit depth glides to its new value at the control rate: the second half is settled.
  constexpr std::uint32_t FRAMES = 4096;
  std::optional<std::array<std::vector<float>, 2>> reference;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HostOptions options;
    options.thread_check = row.thread_check;
    options.disowns_audio_threads = row.disowns;
    TestHost host(options);
    AudioThread render;
    host.set_audio_thread(render.id());
    EntryScope entry(Clap<quenbury::QuenburyPlugin>::ENTRY, "");
    std::unique_ptr<Plugin> created = active_plugin(entry, host);
    ASSERT_TRUE(created);
    Plugin& plugin = *created;

    AudioBlock block = AudioBlock::stereo(FRAMES);
    block.fill_inputs([](std::uint32_t c, std::uint32_t f) {
      return 0.8f * std::sin(0.05f * static_cast<float>(f) + static_cast<float>(c));
    });
    InputEvents two;
    two.value(BIT_DEPTH, 2.0);
    InputEvents none;
    OutputEvents out;
    bool started = false;
    clap_process_status status = CLAP_PROCESS_ERROR;
    render.run([&] {
      started = plugin.start_processing();
      plugin.flush(two, out);
      status = plugin.process(block, none, out);
      plugin.stop_processing();
    });
    EXPECT_TRUE(started);
    EXPECT_EQ(plugin.value(BIT_DEPTH), 2.0) << "the active flush was applied";
    EXPECT_EQ(status, CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
    EXPECT_TRUE(crushed(block, 2, FRAMES)) << "the block was crushed at 2 bits";
    const std::array<std::vector<float>, 2> output = {block.output(0), block.output(1)};
    if (!reference) reference = output;
    EXPECT_EQ(output, *reference) << "the same sound whatever the host says";
    EXPECT_EQ(host.log.size(), row.lines) << host.log_text();
    if (row.lines) {
      EXPECT_TRUE(host.logged("processed anyway")) << host.log_text();
    }
    plugin.deactivate();
  }
}

// What keeps a flush from racing a block is the processor itself: an audio-side call made while
// another still holds the processor is refused, whatever thread it comes from.
TEST(ThreadCheck, AnAudioCallWhileAnotherRunsIsRefused) {
  TestHost host;
  EntryScope entry(Clap<quenbury::QuenburyPlugin>::ENTRY, "");
  std::unique_ptr<Plugin> created = active_plugin(entry, host);
  ASSERT_TRUE(created);
  Plugin& plugin = *created;
  Instance* instance = Instance::from(plugin.clap());
  ASSERT_NE(instance, nullptr);
  InputEvents in;
  in.value(BIT_DEPTH, 9.0);
  OutputEvents out;
  AudioBlock block = AudioBlock::stereo(32);
  {
    auto running = instance->audio_side();
    ASSERT_TRUE(running);
    plugin.flush(in, out);
    EXPECT_EQ(plugin.process(block, in, out), CLAP_PROCESS_ERROR);
  }
  EXPECT_EQ(plugin.value(BIT_DEPTH), 4.0);
  EXPECT_EQ(host.log.size(), 1u) << host.log_text();
  EXPECT_TRUE(host.logged("another audio-thread call is still running")) << host.log_text();
  plugin.flush(in, out);
  EXPECT_EQ(plugin.value(BIT_DEPTH), 9.0) << "the processor is free again";
  plugin.deactivate();
}

// Every main-thread entry point, called from another thread, returns its failure value and logs
// exactly one line naming the call.
TEST(ThreadCheck, EveryMainThreadCallFromAnotherThreadIsRefusedWithOneLine) {
  HostOptions options;
  options.thread_check = true;
  TestHost host(options);
  AudioThread other;
  EntryScope entry(Clap<quenbury::QuenburyPlugin>::ENTRY, "");
  ASSERT_TRUE(entry.ok());
  auto created = Plugin::create(*entry.factory(), host, quenbury::PLUGIN_ID.data());
  ASSERT_TRUE(created) << created.error();
  Plugin& plugin = **created;
  const clap_plugin_t* p = plugin.clap();
  const auto* params = plugin.params();
  const auto* state = plugin.state();
  const auto* gui = plugin.gui();
  const auto* timer = plugin.timer();
  const auto* ports = plugin.extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
  const auto* notes = plugin.extension<clap_plugin_note_ports_t>(CLAP_EXT_NOTE_PORTS);
  const auto* latency = plugin.extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
  ASSERT_TRUE(params && state && gui && timer && ports && notes && latency);

  struct Call {
    const char* name;
    std::function<bool()> run;  // true when the call gave a success value
  };
  InputEvents in;
  in.value(BIT_DEPTH, 9.0);
  OutputEvents out;
  clap_param_info_t info{};
  double value = 0;
  char text[64] = {};
  clap_audio_port_info_t port{};
  clap_note_port_info_t note{};
  MemoryOutStream saved;
  MemoryInStream nothing({});
  const Call calls[] = {
      {"activate", [&] { return p->activate(p, 48000, 1, 64); }},
      {"deactivate", [&] { p->deactivate(p); return false; }},
      {"params.count", [&] { return params->count(p) != 0; }},
      {"params.get_info", [&] { return params->get_info(p, 0, &info); }},
      {"params.get_value", [&] { return params->get_value(p, BIT_DEPTH, &value); }},
      {"params.value_to_text", [&] { return params->value_to_text(p, BIT_DEPTH, 4, text, sizeof text); }},
      {"params.text_to_value", [&] { return params->text_to_value(p, BIT_DEPTH, "4", &value); }},
      {"params.flush", [&] { params->flush(p, in.clap(), out.clap()); return false; }},
      {"state.save", [&] { return state->save(p, saved.clap()); }},
      {"state.load", [&] { return state->load(p, nothing.clap()); }},
      {"audio_ports.count", [&] { return ports->count(p, true) != 0; }},
      {"audio_ports.get", [&] { return ports->get(p, 0, true, &port); }},
      {"note_ports.count", [&] { return notes->count(p, true) != 0; }},
      {"note_ports.get", [&] { return notes->get(p, 0, true, &note); }},
      {"latency.get", [&] { return latency->get(p) != 0; }},
      {"gui.is_api_supported", [&] { return gui->is_api_supported(p, CLAP_WINDOW_API_X11, false); }},
      {"gui.create", [&] { return gui->create(p, CLAP_WINDOW_API_X11, false); }},
      {"timer.on_timer", [&] { timer->on_timer(p, 1); return false; }},
  };
  for (const Call& call : calls) {
    host.log.clear();
    bool succeeded = true;
    other.run([&] { succeeded = call.run(); });
    EXPECT_FALSE(succeeded) << call.name;
    ASSERT_EQ(host.log.size(), 1u) << call.name << ":\n" << host.log_text();
    EXPECT_EQ(host.log[0].text, std::string(call.name) + ": must be called on the main thread");
  }
  EXPECT_EQ(plugin.value(BIT_DEPTH), 4.0) << "the refused flush changed nothing";
}

}  // namespace
}  // namespace quillframe::test
