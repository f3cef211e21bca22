// "clap.state-context" and "clap.tail": a preset or a duplicate carries the sound and the preset
// texts but never the editor's zoom, whichever way it is saved and loaded; a project keeps
// everything; the tail is zero.

#include <gtest/gtest.h>

#include <cmath>

#include "clap/clap_api_state.h"
#include "clap_host/memory_streams.h"
#include "fixture.h"

namespace quillframe::test {
namespace {

using clap_abi::StateContext;

const clap_abi::PluginStateContext& contexts(const Session& s) {
  const auto* ext = s->extension<clap_abi::PluginStateContext>(clap_abi::EXT_STATE_CONTEXT);
  EXPECT_NE(ext, nullptr);
  return *ext;
}

// Gives nothing both when the plug-in refuses the save and when read_blob can't read what was
// written.
std::optional<BlobParts> saved_for(const Session& s, StateContext context) {
  MemoryOutStream out;
  if (!contexts(s).save(s->clap(), out.clap(), context)) return std::nullopt;
  return read_blob(out.bytes);
}

// Each call wraps the bytes in a new stream, so the same blob can be loaded again from its start.
bool load_for(const Session& s, const std::vector<std::uint8_t>& bytes, StateContext context) {
  MemoryInStream in(bytes);
  return contexts(s).load(s->clap(), in.clap(), context);
}

// The tests read the zoom from the editor's size: 1290 x 150 is zoom 1 and 1935 x 225 is zoom 1.5.
std::pair<std::uint32_t, std::uint32_t> size_of(const Session& s) {
  std::uint32_t w = 0, h = 0;
  EXPECT_TRUE(s->gui()->get_size(s->clap(), &w, &h));
  return {w, h};
}

// Version 3 with three parameters set, zoom 1.5 and two preset texts. The zoom differs from a
// fresh instance's 1, so a test can tell whether it was carried along.
const BlobParts EDITED = {3, {{1, 6.5f}, {4, 7.25f}, {7, 64.0f}}, 1.5f, {{"preset.name", "Crunch"}, {"preset.modified", "1"}}};

TEST(StateContext, APresetOrADuplicateLeavesTheZoomOutAndAProjectKeepsIt) {
  Session s;
  ASSERT_TRUE(s->load(state_blob(EDITED))) << s.host.log_text();
  ASSERT_EQ(size_of(s), std::make_pair(1935u, 225u));
  // The save without a context is the yardstick: the saves below have to match its parameters and
  // texts, and only the zoom may differ.
  const auto plain = read_blob(*s->save());
  ASSERT_TRUE(plain);

  for (StateContext context : {clap_abi::STATE_CONTEXT_FOR_PRESET, clap_abi::STATE_CONTEXT_FOR_DUPLICATE}) {
    const auto blob = saved_for(s, context);
    ASSERT_TRUE(blob) << context << s.host.log_text();
    // A zoom that is left out reads back as not a number, which equals nothing, itself included,
    // so it needs isnan.
    EXPECT_TRUE(std::isnan(blob->zoom)) << context;
    EXPECT_EQ(blob->ui, plain->ui) << context;
    ASSERT_EQ(blob->params.size(), plain->params.size());
    for (std::size_t i = 0; i < blob->params.size(); ++i) {
      EXPECT_EQ(blob->params[i].id, plain->params[i].id);
      EXPECT_TRUE(same_bits(blob->params[i].value, plain->params[i].value)) << context << " param " << i;
    }
  }
  const auto project = saved_for(s, clap_abi::STATE_CONTEXT_FOR_PROJECT);
  ASSERT_TRUE(project);
  EXPECT_EQ(project->zoom, 1.5f);
  EXPECT_EQ(project->ui, plain->ui);
}

TEST(StateContext, EveryPairingOfSaveAndLoadForAPresetGivesTheSameInstance) {
  Session source;
  ASSERT_TRUE(source->load(state_blob(EDITED)));
  MemoryOutStream out;
  ASSERT_TRUE(contexts(source).save(source->clap(), out.clap(), clap_abi::STATE_CONTEXT_FOR_PRESET));
  const std::vector<std::uint8_t> for_preset = out.bytes;
  // These bytes do hold the zoom of 1.5. A load for a preset has to pass over it, while the bytes
  // saved for a preset have none to give to a plain load.
  const std::vector<std::uint8_t> plain = *source->save();

  struct Pairing {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool through_context;
  };
  for (const Pairing& pairing : {Pairing{"plain save, preset load", plain, true},
                                 Pairing{"preset save, plain load", for_preset, false},
                                 Pairing{"preset save, preset load", for_preset, true}}) {
    // Every pairing starts from a fresh instance at zoom 1, so a zoom that slipped through would
    // show as 1935 x 225.
    Session s;
    const bool loaded = pairing.through_context ? load_for(s, pairing.bytes, clap_abi::STATE_CONTEXT_FOR_PRESET)
                                                : s->load(pairing.bytes);
    ASSERT_TRUE(loaded) << pairing.name << s.host.log_text();
    EXPECT_EQ(s->values(), source->values()) << pairing.name;
    EXPECT_EQ(size_of(s), std::make_pair(1290u, 150u)) << pairing.name << ": the zoom stays the window's own";
    EXPECT_EQ(read_blob(*s->save())->ui, read_blob(plain)->ui) << pairing.name;
  }

  // The same plain bytes loaded for a project do bring the zoom, so it is the context that decides
  // and not the blob.
  Session project;
  ASSERT_TRUE(load_for(project, plain, clap_abi::STATE_CONTEXT_FOR_PROJECT));
  EXPECT_EQ(size_of(project), std::make_pair(1935u, 225u));
}

TEST(StateContext, AnUnknownContextIsRefusedAndChangesNothing) {
  Session s;
  MemoryOutStream out;
  // The known contexts are 1 to 3, so 0 and 4 are the nearest values outside. The stream stays
  // empty, which means the context is checked before anything is written.
  EXPECT_FALSE(contexts(s).save(s->clap(), out.clap(), 0));
  EXPECT_FALSE(contexts(s).save(s->clap(), out.clap(), 4));
  EXPECT_TRUE(out.bytes.empty());
  const auto before = s->values();
  // The blob itself is good, so the context is the only reason for the load to fail.
  EXPECT_FALSE(load_for(s, state_blob(EDITED), 7));
  EXPECT_EQ(s->values(), before);
  EXPECT_TRUE(s.host.logged("unknown context type")) << s.host.log_text();
  EXPECT_FALSE(contexts(s).save(s->clap(), nullptr, clap_abi::STATE_CONTEXT_FOR_PROJECT));
}

TEST(Tail, IsZero) {
  Session s;
  const auto* tail = s->extension<clap_abi::PluginTail>(clap_abi::EXT_TAIL);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail->get(s->clap()), 0u);
  s.start();
  // Asked once more after the start, since the tail must be zero before and during processing.
  EXPECT_EQ(tail->get(s->clap()), 0u);
}

}  // namespace
}  // namespace quillframe::test
