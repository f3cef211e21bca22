// The adapter's thread checks, on an in-process instance whose host can tell its threads apart.

#include <gtest/gtest.h>

#include "clap/adapter.h"
#include "clap_host/audio_thread.h"
#include "clap_host/event_lists.h"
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

}  // namespace
}  // namespace quillframe::test
