// Activation on an in-process instance whose editor the test reaches directly: the engine starts
// from what the editor last published, whether or not the host flushed it first.

#include <gtest/gtest.h>

#include "clap/adapter.h"
#include "editor/editor_state.h"
#include "fixture.h"
#include "model/edit.h"
#include "quenbury/params.h"
#include "quenbury/plugin.h"

namespace quillframe::test {
namespace {

using quenbury::QuenburyPlugin;

constexpr clap_id BIT_DEPTH = 4;
constexpr clap_id SMOOTHING = 5;

Played first_block(Session& s) {
  s.start();
  return play(*s, {{64, {}}});
}

TEST(Activation, EditsMadeWhileInactiveSoundFromTheFirstSampleWithoutAFlush) {
  // The reference: the same settings flushed in by the host while inactive.
  Session flushed({}, Clap<QuenburyPlugin>::ENTRY);
  InputEvents in;
  in.value(BIT_DEPTH, 16.0).value(SMOOTHING, 40.0);
  OutputEvents out;
  flushed->flush(in, out);
  const Played expected = first_block(flushed);

  Session edited({}, Clap<QuenburyPlugin>::ENTRY);
  {
    auto cell = Clap<QuenburyPlugin>::editor(edited->clap());
    ASSERT_TRUE(cell);
    auto state = cell->try_borrow();
    ASSERT_TRUE(state);
    Edit edit((*state)->model(), EditSource::Ui);
    for (const std::size_t index : {quenbury::param::BIT_DEPTH, quenbury::param::SMOOTHING}) {
      const auto i = static_cast<std::uint32_t>(index);
      edit.begin(i);
      edit.set(i, index == quenbury::param::BIT_DEPTH ? 16.0f : 40.0f);
      edit.end(i);
    }
    (*state)->flush_engine();  // into the ring, which no host flush drains before activation
  }
  const Played played = first_block(edited);
  EXPECT_TRUE(same_bits(played.channels[0], expected.channels[0])) << "no glide from 4 bits";
  EXPECT_TRUE(same_bits(played.channels[1], expected.channels[1]));
  EXPECT_EQ(edited->value(BIT_DEPTH), 16.0);
}

}  // namespace
}  // namespace quillframe::test
