// The product's editor as a window drives it: raw input and timer ticks with a fake clock go
// through the editor view, and the tests read what it would draw: the tooltip, the damage each
// change causes, the pointer shape and the frames.

#include "editor/editor_view.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/fake_link.h"
#include "quenbury/editor_definition.h"
#include "quenbury/faceplate.h"
#include "quenbury/layout.h"
#include "quenbury/params.h"

namespace quenbury {
namespace {

using namespace quillframe;
using quillframe::testing::FakeLink;
using quillframe::testing::LinkRecord;

constexpr double TICK_MS = 8;

Point centre(ControlId id) {
  const Rect& r = CONTROLS[id].rect;
  return {r.x + r.width / 2, r.y + r.height / 2};
}

// An open editor window, played by the test: input and ticks at a clock the test moves.
struct Window {
  // The scale is set first because the frame's size depends on it. Rendering once here draws the
  // whole faceplate, so each test starts with no damage pending and sees what its own changes
  // cause.
  explicit Window(float scale = 1) {
    view.set_scale(scale);
    const PixelSize size = view.frame_size();
    frame = std::move(*Pixmap::create(static_cast<int>(size.width), static_cast<int>(size.height)));
    render();
  }

  void input(RawKind kind) {
    view.handle(state, RawInput{std::move(kind), now});
    // Events are 1 ms apart, which counts in the timings below: after one event the clock stands 1
    // ms past it.
    now += 1;
  }
  void move(Point p) { input(RawMove{{}, p}); }
  void press(Point p, MouseButton button = MouseButton::left()) { input(RawPress{{}, p, button}); }
  void release(Point p, MouseButton button = MouseButton::left()) { input(RawRelease{{}, p, button}); }
  void wheel(Point p, float lines) { input(RawWheel{{}, p, {0, lines}}); }
  void key(Key::Kind kind) {
    input(RawKey{Key::of(kind), {}, true});
    input(RawKey{Key::of(kind), {}, false});
  }
  // Moves the clock on by `ms`, ticking every 8 ms as the window's timer does.
  void wait(double ms) {
    // The end is fixed before the loop and the last step is cut to it, so a tick falls exactly
    // there: wait(20) ticks at 8, 16 and 20 ms. The tests of time limits depend on this.
    for (const double until = now + ms; now < until;) {
      now = std::min(now + TICK_MS, until);
      view.tick(state, now);
    }
  }
  std::vector<PixelRect> render() {
    const std::span<const PixelRect> drawn = view.render(state, frame);
    return {drawn.begin(), drawn.end()};
  }
  // The controls whose whole physical rect is pending damage, and whether anything else is.
  std::set<ControlId> damaged_controls() const {
    std::set<ControlId> found;
    for (const PixelRect& d : view.compositor().pending()) {
      for (const Control& c : CONTROLS) {
        // A damaged rect counts when it equals the control's exactly, so partial or merged damage
        // finds no control here. Such a rect still counts in pending(), and comparing the two
        // sizes exposes it.
        if (d == c.rect.to_physical(view.scale())) found.insert(c.id);
      }
    }
    return found;
  }
  std::size_t pending() const { return view.compositor().pending().size(); }

  // Members are made in this order, and it matters: the state takes the link and the view takes
  // the state. The link is shared so that a test can still queue host changes in it.
  std::shared_ptr<LinkRecord> link = std::make_shared<LinkRecord>();
  EditorState state = quenbury::state(std::make_unique<FakeLink>(link));
  EditorView view{state, faceplate_raster()};
  Pixmap frame;
  double now = 1000;
};

TEST(ProductView, RestingOnAKnobShowsItsNameAndValueAfterHalfASecond) {
  Window w;
  w.move(centre(control::GAMMA));
  // The move is stamped 1000 and the clock then reads 1001, so this wait ends 491 ms after the
  // move and the next one 511 ms after it, on either side of the half second.
  w.wait(490);
  EXPECT_EQ(w.view.tip_text(), std::nullopt);
  w.wait(20);
  EXPECT_EQ(w.view.tip_text(), "Gamma  1.00");
  w.move({centre(control::GAMMA).x + 1, centre(control::GAMMA).y});
  EXPECT_EQ(w.view.tip_text(), std::nullopt) << "any move starts the dwell again";
  w.wait(510);
  w.move({10, 10});
  EXPECT_EQ(w.view.tip_text(), std::nullopt);
}

TEST(ProductView, TheTipFollowsADraggedKnobAndItsValue) {
  Window w;
  const Point at = centre(control::MIX);
  w.press(at);
  // Ten pixels down are 5 of Mix's 100, from its default of 100 to 95. The next move is 40 px
  // below the press and gives 80; its 300 px sideways count for nothing, though they take the
  // pointer off the knob.
  w.move({at.x, at.y + 10});
  EXPECT_EQ(w.view.tip_text(), "Mix  95 %") << "10 px of the 200 px travel";
  w.move({at.x - 300, at.y + 40});
  EXPECT_EQ(w.view.tip_text(), "Mix  80 %") << "the tip stays with the dragged knob";
  w.release({at.x - 300, at.y + 40});
  EXPECT_EQ(w.view.tip_text(), std::nullopt);
  EXPECT_EQ(w.state.model().history().undo_steps().size(), 1u);
}

// The controls whose bindings read a parameter redraw when it changes, and the curve display
// redraws for the seven parameters that shape the curve.
TEST(ProductView, AValueChangeDamagesExactlyTheControlsThatShowIt) {
  struct Case {
    std::uint32_t param;
    std::set<ControlId> listed;
    bool curve;
  };
  const std::vector<Case> cases = {
      {param::GAIN, {control::GAIN}, true},
      {param::AUTO_GAIN, {control::AUTO_GAIN, control::GAIN, control::DECAY, control::DETECT}, true},
      {param::GAMMA, {control::GAMMA}, true},
      {param::BIT_DEPTH, {control::BIT_DEPTH}, true},
      {param::SMOOTHING, {control::SMOOTHING}, true},
      {param::CRUSH_MODE, {control::CRUSH_MODE}, true},
      {param::MIX, {control::MIX}, true},
      {param::STEREO, {control::STEREO}, false},
      {param::DECAY, {control::DECAY}, false},
      {param::DETECT, {control::DETECT}, false},
  };
  for (const Case& c : cases) {
    Window w;
    EXPECT_TRUE(w.render().empty());
    const std::span<const ControlId> listed = w.state.param_controls(c.param);
    EXPECT_EQ(std::set<ControlId>(listed.begin(), listed.end()), c.listed) << "param " << c.param;
    std::set<ControlId> controls = c.listed;
    if (c.curve) controls.insert(control::DISPLAY);
    const ParamSpec& spec = PARAMS[c.param];
    // The host sends the end of the range away from the default, so the value is sure to change.
    // Mix rests at its maximum, so it gets its minimum.
    w.link->host_changes = {{c.param, spec.default_value == spec.max ? spec.min : spec.max}};
    w.wait(TICK_MS);
    EXPECT_EQ(w.damaged_controls(), controls) << "param " << c.param;
    EXPECT_EQ(w.pending(), controls.size()) << "param " << c.param << ": nothing else is damaged";
  }
}

TEST(ProductView, TheAutoGainClickRedrawsGainDecayAndDetect) {
  Window w;
  ASSERT_TRUE(w.state.controller().binding(control::GAIN).display(w.state.model()).dimmed == false);
  w.press(centre(control::AUTO_GAIN));
  w.release(centre(control::AUTO_GAIN));
  EXPECT_EQ(w.state.model().value(param::AUTO_GAIN), 1.0f);
  // The damage is read right after the click, with no tick between, so it must be marked while the
  // input is handled. The curve display reads Auto Gain as well, so this checks that the four are
  // present and not that they are alone.
  const std::set<ControlId> damaged = w.damaged_controls();
  for (const ControlId c : {control::AUTO_GAIN, control::GAIN, control::DECAY, control::DETECT}) {
    EXPECT_TRUE(damaged.contains(c)) << CONTROLS[c].name;
  }
  w.render();
  EXPECT_TRUE(w.state.controller().binding(control::GAIN).display(w.state.model()).dimmed);
  EXPECT_FALSE(w.state.controller().binding(control::DECAY).display(w.state.model()).dimmed);
}

TEST(ProductView, HostAutomationWhileOpenRedrawsThatKnobAlone) {
  Window w;
  w.link->host_changes = {{param::SMOOTHING, 40}};
  w.wait(TICK_MS);
  EXPECT_EQ(w.damaged_controls(), (std::set<ControlId>{control::SMOOTHING, control::DISPLAY}));
  const std::vector<PixelRect> drawn = w.render();
  ASSERT_FALSE(drawn.empty());
  const PixelRect knob = CONTROLS[control::SMOOTHING].rect.to_physical(1);
  const PixelRect display = CONTROLS[control::DISPLAY].rect.to_physical(1);
  for (const PixelRect& d : drawn) EXPECT_TRUE(contains(knob, d) || contains(display, d));
  EXPECT_TRUE(w.render().empty()) << "nothing more until something changes";
}

TEST(ProductView, APointerShapeByKindOfControl) {
  Window w;
  EXPECT_EQ(w.view.cursor(w.state), CursorShape::Arrow);
  w.move(centre(control::MIX));
  EXPECT_EQ(w.view.cursor(w.state), CursorShape::ResizeUpDown);
  w.move(centre(control::STEREO));
  EXPECT_EQ(w.view.cursor(w.state), CursorShape::PointingHand);
  w.move(centre(control::AUTO_GAIN));
  EXPECT_EQ(w.view.cursor(w.state), CursorShape::PointingHand);
  w.move(centre(control::DISPLAY));
  EXPECT_EQ(w.view.cursor(w.state), CursorShape::Arrow);
  w.press(centre(control::GAIN));
  w.move({400, 140});  // dragged far off the knob: the shape stays the knob's
  EXPECT_EQ(w.view.cursor(w.state), CursorShape::ResizeUpDown);
}

TEST(ProductView, AFlashTextShowsNearTheBottomFor1500MsFromItsFirstSync) {
  Window w;
  w.render();
  w.state.presets().flash = "Couldn\u2019t import: not a preset";
  // The 1500 ms count from the tick that first sees the text, not from the assignment, so shown_at
  // is read after this wait and is 1008.
  w.wait(TICK_MS);
  const double shown_at = w.now;
  const std::vector<PixelRect> drawn = w.render();
  ASSERT_EQ(drawn.size(), 1u) << "the label alone is drawn";
  if (const char* dir = std::getenv("QUENBURY_SNAPSHOT_DIR")) {  // to be looked at
    EXPECT_EQ(cairo_surface_write_to_png(w.frame.surface(), (std::string(dir) + "/flash.png").c_str()),
              CAIRO_STATUS_SUCCESS);
  }
  EXPECT_GT(drawn[0].y, 100) << "near the bottom of the 150-pixel faceplate";
  EXPECT_LT(std::abs(drawn[0].x + drawn[0].width / 2 - 645), 2) << "centred";
  // Ends at 2499, 1491 ms after the first tick, with the text still there. The later wait is
  // worked out as 9 ms and ticks at 2507, one short of the limit, and at 2508.
  w.wait(1500 - TICK_MS - 1);
  EXPECT_TRUE(w.state.presets().flash.has_value());
  EXPECT_TRUE(w.render().empty());
  w.wait(shown_at + 1500 - w.now);
  EXPECT_FALSE(w.state.presets().flash.has_value()) << "gone on the first tick at 1500 ms";
  const std::vector<PixelRect> cleared = w.render();
  ASSERT_EQ(cleared.size(), 1u);
  EXPECT_EQ(cleared[0], drawn[0]);
}

TEST(ProductView, ANewFlashTextRestartsItsTime) {
  Window w;
  w.state.presets().flash = "Saved \u201cOne\u201d";
  w.wait(TICK_MS);
  w.wait(1000);
  w.state.presets().flash = "Saved \u201cTwo\u201d";
  // The first text was seen at 1008 and would go at 2508. The second is seen at 2016, so it must
  // outlive that moment and last to 3516: the clock reads 3008 after this wait, then 3515, then
  // 3516.
  w.wait(1000);
  EXPECT_EQ(w.state.presets().flash, "Saved \u201cTwo\u201d");
  w.wait(TICK_MS + 500 - 1);
  EXPECT_TRUE(w.state.presets().flash.has_value());
  w.wait(1);
  EXPECT_FALSE(w.state.presets().flash.has_value());
}

TEST(ProductView, AWheelNotchOnAKnobIsOneUndoStep) {
  Window w;
  // A wheel turn has no release to end it, so it has to open and close its own undo step.
  w.wheel(centre(control::MIX), -1);
  EXPECT_FLOAT_EQ(w.state.model().value(param::MIX), 99);
  EXPECT_EQ(w.state.model().history().undo_steps().size(), 1u);
  EXPECT_EQ(w.damaged_controls(), (std::set<ControlId>{control::MIX, control::DISPLAY}));
}

TEST(ProductView, InputInAnyOrderNeverBreaksTheView) {
  Window w;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float huge = 1e30f;
  // The order matters: a release with no press, moves and drops at points that are not numbers,
  // then a second press while the first knob is still held, followed by leaving the window. Steps
  // like these could leave a drag half finished.
  const std::vector<RawKind> odd = {
      RawRelease{{}, {10, 10}, MouseButton::left()},
      RawKey{Key::of(Key::Kind::Enter), {}, true},
      RawDrop{DroppedFiles{}, {300, 90}},
      RawMove{{}, {nan, nan}},
      RawPress{{}, {huge, -huge}, MouseButton::right()},
      RawWheel{{}, {centre(control::GAIN)}, {nan, nan}},
      RawLeave{},
      RawFocusLost{},
      RawRelease{{}, {huge, huge}, MouseButton::middle()},
      RawPress{{}, centre(control::DECAY), MouseButton::left()},
      RawPress{{}, centre(control::GAIN), MouseButton::left()},
      RawMove{{}, {-huge, huge}},
      RawLeave{},
      RawRelease{{}, {nan, 0}, MouseButton::left()},
      RawDrop{DroppedValues{}, {nan, nan}},
  };
  for (const RawKind& kind : odd) {
    w.input(kind);
    // A tick and a render after each event make the view work through every state in between, not
    // just the last one.
    w.wait(TICK_MS);
    w.render();
  }
  EXPECT_FALSE(w.state.model().any_gesture_open());
  EXPECT_EQ(w.view.tip_text(), std::nullopt);
  w.move(centre(control::GAMMA));
  w.wait(600);
  EXPECT_EQ(w.view.tip_text(), "Gamma  1.00") << "the view still works";
}

TEST(ProductView, AZoomedFrameIsDrawnWholeAfterAScaleChange) {
  Window w(1);
  w.view.set_scale(2);
  // The faceplate is 1290 by 150, so scale 2 needs a pixmap of 2580 by 300 and the old one no
  // longer fits. The constructor had already drawn everything at scale 1; the single full rect
  // shows that a change of scale discards that.
  EXPECT_EQ(w.view.frame_size(), (PixelSize{2580, 300}));
  w.frame = std::move(*Pixmap::create(2580, 300));
  const std::vector<PixelRect> drawn = w.render();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0], (PixelRect{0, 0, 2580, 300}));
}

}  // namespace
}  // namespace quenbury
