// The adapter's thread checks, on an in-process instance whose host can tell its threads apart.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "clap/adapter.h"
#include "clap_host/audio_thread.h"
#include "clap_host/event_lists.h"
#include "clap_host/memory_streams.h"
#include "clap_host/plugin.h"
#include "clap_host/test_host.h"
#include "quenbury/plugin.h"

namespace quillframe::test {
namespace {

constexpr clap_id BIT_DEPTH = 4;

// While the instance is active a flush belongs to the audio thread: from the main thread it
// would race the block being processed, so it is refused and changes nothing.
TEST(ThreadCheck, AFlushWhileActiveComesOnlyFromTheAudioThread) {
  HostOptions options;
  options.thread_check = true;
  TestHost host(options);
  AudioThread audio;
  host.set_audio_thread(audio.id());
  EntryScope entry(Clap<quenbury::QuenburyPlugin>::ENTRY, "");
  ASSERT_TRUE(entry.ok());
  auto created = Plugin::create(*entry.factory(), host, quenbury::PLUGIN_ID.data());
  ASSERT_TRUE(created) << created.error();
  Plugin& plugin = **created;
  ASSERT_TRUE(plugin.activate());

  InputEvents in;
  in.value(BIT_DEPTH, 9.0);
  OutputEvents out;
  plugin.flush(in, out);
  EXPECT_EQ(plugin.value(BIT_DEPTH), 4.0);
  EXPECT_TRUE(host.logged("not on the audio thread")) << host.log_text();

  audio.run([&] { plugin.flush(in, out); });
  EXPECT_EQ(plugin.value(BIT_DEPTH), 9.0);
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
