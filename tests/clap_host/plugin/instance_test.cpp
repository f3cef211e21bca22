// The instance's lifecycle: init, the extensions it offers, activation and its refusals, the
// port and latency answers, hosts that offer nothing, and callbacks given null pointers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "clap_host/audio_thread.h"
#include "clap_host/memory_streams.h"
#include "fixture.h"

namespace quillframe::test {
namespace {

// Final and draft ids stand side by side because hosts may ask for either. Each is matched whole,
// version suffix included: the test below asks for "clap.state-context" without its "/2" and must
// get null.
constexpr const char* OFFERED[] = {"clap.gui",           "clap.state",           "clap.params",
                                   "clap.note-ports",    "clap.audio-ports",     "clap.latency",
                                   "clap.timer-support", "clap.state-context/2", "clap.tail",
                                   "clap.remote-controls/2", "clap.remote-controls.draft/2",
                                   "clap.preset-load/2", "clap.preset-load.draft/2",
                                   "clap.param-indication/4", "clap.param-indication.draft/4",
                                   "clap.context-menu/1", "clap.context-menu.draft/0"};

TEST(Instance, OffersItsExtensionsFromCreationToDestruction) {
  // Built by hand instead of through Session, which initialises its instance, because the
  // extensions are first asked for before init. The scope is declared first so that it is
  // destroyed last, after the instance and the host.
  EntryScope scope(quenbury_entry(), quenbury_path());
  ASSERT_NE(scope.factory(), nullptr);
  TestHost host;
  auto created = Plugin::create(*scope.factory(), host, PLUGIN_ID, /*initialise=*/false);
  ASSERT_TRUE(created) << created.error();
  Plugin& plugin = **created;
  const clap_plugin_t* p = plugin.clap();

  // Keeps the pointers themselves, not just whether they were null: a host may store an extension
  // table once, so the same address has to come back after init and activation.
  std::vector<const void*> before_init;
  for (const char* id : OFFERED) {
    before_init.push_back(p->get_extension(p, id));
    EXPECT_NE(before_init.back(), nullptr) << id << " before init";
  }
  ASSERT_TRUE(plugin.init()) << host.log_text();
  ASSERT_TRUE(plugin.activate());
  for (std::size_t i = 0; i < std::size(OFFERED); ++i)
    EXPECT_EQ(p->get_extension(p, OFFERED[i]), before_init[i]) << OFFERED[i] << " while active";
  // Near misses and extensions that are not offered: one character too many, a missing or
  // different version, and the empty id. A lookup by prefix would answer some of them.
  for (const char* id : {"clap.log", "clap.thread-check", "clap.render", "clap.voice-info", "clap.gui.",
                         "clap.state-context", "clap.state-context/1", "clap.remote-controls", ""})
    EXPECT_EQ(p->get_extension(p, id), nullptr) << id;
  EXPECT_EQ(p->get_extension(p, nullptr), nullptr);
}

TEST(Instance, HasOneStereoPortEachWayNoNotePortsAndNoLatency) {
  Session s;
  const clap_plugin_t* p = s->clap();
  const auto* ports = s->extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
  ASSERT_NE(ports, nullptr);
  for (bool input : {true, false}) {
    ASSERT_EQ(ports->count(p, input), 1u);
    clap_audio_port_info_t info{};
    ASSERT_TRUE(ports->get(p, 0, input, &info));
    EXPECT_EQ(info.id, 0u);
    EXPECT_STREQ(info.name, "main");
    EXPECT_EQ(info.flags, CLAP_AUDIO_PORT_IS_MAIN);
    EXPECT_EQ(info.channel_count, 2u);
    ASSERT_NE(info.port_type, nullptr);
    EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
    // Input and output port both have id 0, so each names the other as its pair, which tells the
    // host it may use one buffer for both.
    EXPECT_EQ(info.in_place_pair, 0u);
    // With a count of 1, index 1 is the first one out of range. The next call has a good index but
    // nowhere to write the answer.
    EXPECT_FALSE(ports->get(p, 1, input, &info));
    EXPECT_FALSE(ports->get(p, 0, input, nullptr));
  }

  const auto* notes = s->extension<clap_plugin_note_ports_t>(CLAP_EXT_NOTE_PORTS);
  ASSERT_NE(notes, nullptr);
  clap_note_port_info_t note{};
  for (bool input : {true, false}) {
    EXPECT_EQ(notes->count(p, input), 0u);
    EXPECT_FALSE(notes->get(p, 0, input, &note));
  }

  const auto* latency = s->extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
  ASSERT_NE(latency, nullptr);
  EXPECT_EQ(latency->get(p), 0u);
  // Latency is asked again once active and processing, as activation is when a plug-in could
  // settle on another value.
  s.start();
  EXPECT_EQ(latency->get(p), 0u);
}

TEST(Instance, RefusesASecondActivationAndKeepsWorking) {
  Session s;
  ASSERT_TRUE(s->activate());
  // The second activation must fail without disturbing the first; the block played below shows
  // that the engine is still there and running.
  EXPECT_FALSE(s->activate());
  EXPECT_TRUE(s.host.logged("activated twice")) << s.host.log_text();

  ASSERT_TRUE(s->start_processing());
  const Played played = play(*s, {{64, {}}});
  EXPECT_EQ(played.statuses[0], CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
  // Processing has to stop before deactivation. The activation that follows then succeeds, so the
  // refusal above lasts only as long as the instance is active.
  s->stop_processing();
  s->deactivate();
  EXPECT_TRUE(s->activate()) << "the link came back at deactivation";
}

TEST(Instance, RefusesSampleRatesThatAreNotFiniteAndPositive) {
  Session s;
  // The last two values are finite and non-zero as doubles, but narrowed to float 1e-300 becomes 0
  // and 1e300 becomes infinity, so checking only the double would let them in.
  for (double rate : {0.0, -48000.0, std::nan(""), std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity(), 1e-300, 1e300}) {
    EXPECT_FALSE(s->activate(rate)) << rate << " (as a 32-bit float the engine would run at 0 or inf)";
    // Processing after each refusal shows that no half-finished activation was left behind. All
    // rates go through one session, so the 44100 at the end also shows that seven refusals do not
    // wear the instance out.
    AudioBlock block = AudioBlock::stereo(16);
    InputEvents in;
    OutputEvents out;
    EXPECT_EQ(s->process(block, in, out), CLAP_PROCESS_ERROR) << "still inactive after " << rate;
  }
  EXPECT_TRUE(s->activate(44100.0)) << s.host.log_text();
}

TEST(Instance, RefusesCallsBeforeInitAndAudioCallsWhileInactive) {
  EntryScope scope(quenbury_entry(), quenbury_path());
  TestHost host;
  // The instance is left uninitialised so that the calls a host must not make yet can be tried;
  // the same instance is then initialised and tried again while inactive.
  auto created = Plugin::create(*scope.factory(), host, PLUGIN_ID, /*initialise=*/false);
  ASSERT_TRUE(created);
  Plugin& plugin = **created;
  EXPECT_FALSE(plugin.activate()) << "activate before init";
  EXPECT_FALSE(plugin.start_processing());
  AudioBlock block = AudioBlock::stereo(8);
  InputEvents in;
  OutputEvents out;
  EXPECT_EQ(plugin.process(block, in, out), CLAP_PROCESS_ERROR);

  ASSERT_TRUE(plugin.init());
  EXPECT_FALSE(plugin.start_processing()) << "start while inactive";
  EXPECT_EQ(plugin.process(block, in, out), CLAP_PROCESS_ERROR) << "process while inactive";
  // These two return nothing, so coming back without a crash is the whole check.
  plugin.reset();
  plugin.stop_processing();
  EXPECT_TRUE(block.guards_intact());
}

TEST(Instance, CanBeDestroyedWhileActiveAndProcessing) {
  Session s;
  s.start();
  play(*s, {{32, {{4, 8.0, 0}}}});
  // This resets the unique_ptr and so destroys the plug-in; s->reset() would call the plug-in's
  // own reset. The host and the entry are members of the session and are still alive at this
  // point.
  s.plugin.reset();  // destroys the instance without stop or deactivate
  SUCCEED();
}

TEST(Instance, WorksForAHostThatOffersNoExtension) {
  testing::internal::CaptureStderr();
  {
    // The inner block destroys the session before the captured text is read, so whatever is
    // written during destruction is captured too.
    Session s(HostOptions::none());
    ASSERT_TRUE(s.plugin);
    ASSERT_TRUE(s->activate());
    EXPECT_FALSE(s->activate());
    s->deactivate();
    // Loading changes a parameter, which would normally be reported to the host's params
    // extension. Here there is none, and the load must still succeed and take effect.
    ASSERT_TRUE(s->load(state_blob({3, {{7, 25.0f}}})));  // no rescan, no flush to ask for
    EXPECT_EQ(s->value(7), 25.0);
    auto saved = s->save();
    ASSERT_TRUE(saved);
    // Index 6 holds id 7 (Mix), because the saved entries follow the table order and ids start at
    // 1.
    EXPECT_EQ(read_blob(*saved)->params[6].value, 25.0f);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("activated twice"), std::string::npos) << "without a host log the refusal goes to stderr: "
                                                            << err;
}

TEST(Instance, InitialisesWithoutAHomeDirectory) {
  // Copied into a string before unsetenv, since the pointer from getenv may not outlive a change
  // to the environment.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  unsetenv("HOME");
  {
    // The session lives and dies inside this block, so creation, saving and destruction all happen
    // while HOME is unset.
    Session s;
    ASSERT_TRUE(s.plugin);
    EXPECT_EQ(s->value(9), 115.0);
    EXPECT_TRUE(s->save());
  }
  setenv("HOME", home.c_str(), 1);
}

// Each callback given a null where it needs a pointer fails (or does nothing) instead of crashing.
TEST(Instance, CallbacksRefuseNullPointers) {
  // The instance is initialised but not active. In most calls only one argument is null and the
  // others are good, so a refusal can be pinned on that argument.
  Session s;
  const clap_plugin_t* p = s->clap();
  EXPECT_FALSE(p->init(nullptr));
  EXPECT_FALSE(p->activate(nullptr, 48000, 1, 64));
  EXPECT_FALSE(p->start_processing(nullptr));
  EXPECT_EQ(p->get_extension(nullptr, CLAP_EXT_PARAMS), nullptr);
  EXPECT_EQ(p->process(nullptr, nullptr), CLAP_PROCESS_ERROR);
  // The void callbacks have no result to check; they pass by returning.
  p->deactivate(nullptr);
  p->stop_processing(nullptr);
  p->reset(nullptr);
  p->on_main_thread(nullptr);

  const auto* params = s->params();
  double value = 0;
  clap_param_info_t info{};
  char text[32];
  EXPECT_EQ(params->count(nullptr), 0u);
  EXPECT_FALSE(params->get_info(nullptr, 0, &info));
  EXPECT_FALSE(params->get_info(p, 0, nullptr));
  EXPECT_FALSE(params->get_value(nullptr, 1, &value));
  EXPECT_FALSE(params->get_value(p, 1, nullptr));
  EXPECT_FALSE(params->value_to_text(nullptr, 1, 0.0, text, sizeof text));
  // The capacity is non-zero although the buffer is null, so a callback that trusts the size alone
  // would write through the null pointer.
  EXPECT_FALSE(params->value_to_text(p, 1, 0.0, nullptr, sizeof text));
  EXPECT_FALSE(params->text_to_value(nullptr, 1, "1", &value));
  EXPECT_FALSE(params->text_to_value(p, 1, nullptr, &value));
  EXPECT_FALSE(params->text_to_value(p, 1, "1", nullptr));
  OutputEvents out;
  InputEvents in;
  // Each of the three pointers is null once, with the other two valid. The value check at the end
  // shows that the instance came through unchanged.
  params->flush(nullptr, in.clap(), out.clap());
  params->flush(p, nullptr, out.clap());
  params->flush(p, in.clap(), nullptr);

  const auto* state = s->state();
  // The temporary stream lives until the end of the full expression, so the pointer from clap() is
  // valid for the whole call.
  EXPECT_FALSE(state->save(nullptr, MemoryOutStream().clap()));
  EXPECT_FALSE(state->save(p, nullptr));
  EXPECT_FALSE(state->load(nullptr, MemoryInStream({}).clap()));
  EXPECT_FALSE(state->load(p, nullptr));

  const auto* gui = s->gui();
  std::uint32_t w = 0, h = 0;
  const char* api = nullptr;
  bool floating = true;
  clap_gui_resize_hints_t hints{};
  EXPECT_FALSE(gui->is_api_supported(nullptr, CLAP_WINDOW_API_X11, false));
  EXPECT_FALSE(gui->is_api_supported(p, nullptr, false));
  EXPECT_FALSE(gui->get_preferred_api(nullptr, &api, &floating));
  EXPECT_FALSE(gui->get_preferred_api(p, nullptr, &floating));
  EXPECT_FALSE(gui->get_preferred_api(p, &api, nullptr));
  EXPECT_FALSE(gui->create(p, nullptr, false));
  EXPECT_FALSE(gui->get_size(nullptr, &w, &h));
  EXPECT_FALSE(gui->get_size(p, nullptr, &h));
  EXPECT_FALSE(gui->get_size(p, &w, nullptr));
  EXPECT_FALSE(gui->adjust_size(p, nullptr, &h));
  EXPECT_FALSE(gui->get_resize_hints(p, nullptr));
  EXPECT_FALSE(gui->get_resize_hints(nullptr, &hints));
  EXPECT_FALSE(gui->set_parent(p, nullptr));
  EXPECT_FALSE(gui->set_parent(nullptr, nullptr));
  gui->suggest_title(p, nullptr);
  gui->destroy(nullptr);

  const auto* ports = s->extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
  clap_audio_port_info_t port{};
  EXPECT_EQ(ports->count(nullptr, true), 0u);
  EXPECT_FALSE(ports->get(nullptr, 0, true, &port));
  const auto* latency = s->extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
  EXPECT_EQ(latency->get(nullptr), 0u);
  s->timer()->on_timer(nullptr, 1);

  // The instance is unharmed.
  EXPECT_EQ(s->value(1), 0.0);
  s.start();
  EXPECT_EQ(play(*s, {{32, {}}}).statuses[0], CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
}

TEST(Instance, ProcessRefusesNullEventLists) {
  Session s;
  s.start();
  AudioBlock block = AudioBlock::stereo(16);
  InputEvents in;
  OutputEvents out;
  // The wrapper used elsewhere takes the event lists by reference and cannot pass a null, so the
  // process struct is built here and handed to the raw callback, with one list missing each time.
  clap_process_t call = block.process(nullptr, out.clap());
  EXPECT_EQ(s->clap()->process(s->clap(), &call), CLAP_PROCESS_ERROR);
  call = block.process(in.clap(), nullptr);
  EXPECT_EQ(s->clap()->process(s->clap(), &call), CLAP_PROCESS_ERROR);
  EXPECT_TRUE(block.guards_intact());
}

TEST(Instance, ChecksTheThreadWhenTheHostCanTell) {
  HostOptions options;
  options.thread_check = true;
  Session s(options);
  AudioThread audio;
  // The host must know which thread is the audio thread before it can answer the plug-in's thread
  // checks.
  s.host.set_audio_thread(audio.id());
  ASSERT_TRUE(s->activate());

  // Both start as if the calls had succeeded, so the expectations below hold only if the calls ran
  // and were refused.
  std::optional<double> from_audio_thread = 0.0;
  bool activated_from_audio_thread = true;
  audio.run([&] {
    from_audio_thread = s->value(1);
    activated_from_audio_thread = s->activate();
  });
  EXPECT_FALSE(from_audio_thread) << "get_value belongs to the main thread";
  EXPECT_FALSE(activated_from_audio_thread);

  clap_process_status status = CLAP_PROCESS_ERROR;
  bool started = false;
  // Results are carried out of the lambda and checked afterwards, because a failing ASSERT inside
  // it would leave only the lambda, not the test.
  audio.run([&] {
    started = s->start_processing();
    status = play(*s, {{32, {{4, 9.0, 0}}}}).statuses[0];
  });
  EXPECT_TRUE(started);
  EXPECT_EQ(status, CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
  // Read from the main thread once the audio thread's block is done: the event sent with that
  // block has reached the value the host sees.
  EXPECT_EQ(s->value(4), 9.0);
}

}  // namespace
}  // namespace quillframe::test
