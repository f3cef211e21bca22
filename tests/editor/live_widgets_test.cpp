// The live meter and scope: they copy the editor's telemetry-derived values into their widgets
// only when the counters say something new was shown, and draw what they copied.

#include "editor/live_meter.h"
#include "editor/live_scope.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "editor/editor_state.h"
#include "editor/fake_link.h"
#include "model/param.h"
#include "model/unbound.h"

namespace quillframe {
namespace {

// A single parameter is enough to build an EditorState: the widgets under test read only the live
// values, so nothing here edits it.
constexpr std::array<ParamSpec, 1> TABLE = {ParamSpec::continuous("Level", 0, 1, 0.5f).id(1)};

// The meters come first, so they are entries 0 and 1 of the live meters. The scope sits at
// position 2 among the controls but is no meter, so 2 is already past the end for a LiveMeter.
constexpr std::array<Control, 3> CONTROLS = {{
    {{0, 0, 9, 80}, "in", nullptr, ControlKind::meter(), 0},
    {{10, 0, 9, 80}, "out", nullptr, ControlKind::meter(), 1},
    {{20, 0, 40, 40}, "wave", nullptr, ControlKind::scope(), 2},
}};
constexpr Layout LAYOUT{CONTROLS, {}, {60, 80}};

// Makes one Unbound for each control by looping over CONTROLS, so the two lists stay the same
// length when a control is added.
EditorState make_state() {
  Bindings bindings;
  for (std::size_t i = 0; i < CONTROLS.size(); ++i) bindings.push_back(std::make_unique<Unbound>());
  return EditorState(LAYOUT, TABLE, std::move(bindings),
                     std::make_unique<testing::FakeLink>(std::make_shared<testing::LinkRecord>()));
}

// Returns a copy, so the borrow taken here is over before the test calls update again. The result
// is dereferenced without a check, so call it only when nothing else is holding the values.
MeterValues shown(const LiveMeter& meter) { return **meter.meter().values().try_borrow(); }
std::vector<float> shown(const LiveScope& scope) { return **scope.scope().samples().try_borrow(); }

TEST(LiveMeter, CopiesItsMeterStateWhenTheCounterMoved) {
  EditorState state = make_state();
  LiveMeter out(state, 1);
  EXPECT_TRUE(out.update(state));  // the first update always copies
  EXPECT_EQ(shown(out).channels, 0u);
  EXPECT_FALSE(out.update(state));

  MeterState& in_state = state.live().meters[0];
  MeterState& out_state = state.live().meters[1];
  out_state.ballistics.channels = 2;
  out_state.ballistics.level = {-12, -24};
  out_state.ballistics.peak = {-3, -9};
  EXPECT_FALSE(out.update(state));  // values without a new counter are not looked at
  EXPECT_EQ(shown(out).channels, 0u);

  // The test moves the counter by hand. The widget compares it with the one it saw last, so the
  // values written above now come across together.
  ++out_state.updates;
  EXPECT_TRUE(out.update(state));
  const MeterValues copied = shown(out);
  EXPECT_EQ(copied.channels, 2u);
  EXPECT_EQ(copied.level, (std::array<float, 2>{-12, -24}));
  EXPECT_EQ(copied.peak, (std::array<float, 2>{-3, -9}));

  ++in_state.updates;  // another meter's change is not this one's
  EXPECT_FALSE(out.update(state));
}

TEST(LiveMeter, DrawsWhatItCopiedInTheEditorsStyle) {
  EditorState state = make_state();
  // draw gets no EditorState, so the style has to reach the widget beforehand, through its
  // constructor or update. That is why it is set before either runs.
  state.live().meter_style.zones[0].colour = Colour::from_bytes(0, 0, 255);
  MeterState& in_state = state.live().meters[0];
  in_state.ballistics.channels = 1;
  // With one channel only the first level counts: -40 is enough to light the bottom segment but
  // not the top one.
  in_state.ballistics.level = {-40, Ballistics::SILENT};
  in_state.updates = 5;

  LiveMeter in(state, 0);
  ASSERT_TRUE(in.update(state));
  std::optional<Pixmap> pixmap = Pixmap::create(9, 80);
  // At scale 1 the 9 by 80 rectangle fills the pixmap exactly, and rows count downwards, so row 79
  // is the bottom of the meter.
  in.draw(*pixmap, CONTROLS[0].rect, uniform_transform(1), {});
  EXPECT_EQ(pixel_at(*pixmap, 1, 79), (Pixel{0, 0, 255, 255}));  // the bottom segment, lit
  EXPECT_NE(pixel_at(*pixmap, 1, 1), (Pixel{0, 0, 255, 255}));   // the top segment, unlit
}

// The constructor accepts the bad index and the stop comes in update, which the death test runs in
// a child process, matching the text against its error output.
TEST(LiveMeterDeathTest, AnIndexPastTheMetersStops) {
  EditorState state = make_state();
  LiveMeter stray(state, 2);
  EXPECT_DEATH(stray.update(state), "live meter");
}

TEST(LiveScope, CopiesTheShownWindowWhenTheCounterMoved) {
  EditorState state = make_state();
  LiveScope scope(state);
  EXPECT_TRUE(scope.update(state));
  EXPECT_TRUE(shown(scope).empty());
  EXPECT_FALSE(scope.update(state));

  // Replacing the samples is not enough on its own: the next update still returns false until
  // scope_updates moves.
  state.live().scope_samples = {0.25f, -0.5f, 1};
  EXPECT_FALSE(scope.update(state));
  ++state.live().scope_updates;
  EXPECT_TRUE(scope.update(state));
  EXPECT_EQ(shown(scope), (std::vector<float>{0.25f, -0.5f, 1}));
  EXPECT_FALSE(scope.update(state));
}

TEST(LiveScope, DrawsTheCopiedSamplesInTheEditorsStyle) {
  EditorState state = make_state();
  state.live().scope_style.trace = Colour::from_bytes(0, 255, 0);
  // Two zero samples make a flat line at half height, y = 20. A width of 2 covers 19 to 21, which
  // is exactly rows 19 and 20, so both pixels carry the full trace colour with no anti-aliasing.
  state.live().scope_style.trace_width = 2;
  state.live().scope_samples = {0, 0};
  LiveScope scope(state);
  ASSERT_TRUE(scope.update(state));
  std::optional<Pixmap> pixmap = Pixmap::create(40, 40);
  scope.draw(*pixmap, {0, 0, 40, 40}, uniform_transform(1), {});
  EXPECT_EQ(pixel_at(*pixmap, 20, 19), (Pixel{0, 255, 0, 255}));
  EXPECT_EQ(pixel_at(*pixmap, 20, 20), (Pixel{0, 255, 0, 255}));
  // Away from the trace the pixmap stays as it was created, so the scope paints no background
  // here.
  EXPECT_EQ(pixel_at(*pixmap, 20, 10), Pixel{});
}

}  // namespace
}  // namespace quillframe
