// Random raw input, odd values and odd orders included, through the recogniser: the event
// stream must stay well formed and the recogniser must never get stuck.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <variant>
#include <vector>

#include "ui/gesture.h"

using namespace quillframe;

namespace {

// The knob and the toggle overlap between 40 and 50 on both axes, so some input lands where two
// controls compete. Ids equal array positions, which lets StreamChecker index the controls by the
// id in an event.
constexpr Control CONTROLS[] = {
    {{0, 0, 50, 50}, "a", nullptr, ControlKind::knob(), 0},
    {{40, 40, 50, 50}, "b", nullptr, ControlKind::toggle(), 1},
    {{100, 0, 50, 50}, "scope", nullptr, ControlKind::scope(), 2},
    {{150, 0, 50, 50}, "meter", nullptr, ControlKind::meter(), 3},
};
constexpr Layout LAYOUT{CONTROLS, {}, {200, 100}};

class RandomInput {
 public:
  explicit RandomInput(unsigned seed) : rng_(seed) {}

  // Two cases in ten each go to presses, releases and moves, so captures start, move and end
  // often. Braced lists evaluate left to right, so the random draws keep one order and a failing
  // seed can be replayed.
  RawInput next() {
    // Steps of 399 and 401 fall on either side of the 400 that still joins two clicks, 600
    // outlasts the dwell wait of 500, and -50 turns the clock back.
    time_ += pick({0.0, 1.0, 16.0, 399.0, 401.0, 600.0, -50.0});
    // The NaN goes out with this one input and is not stored, so time_ stays finite for the ticks
    // and for the closing click.
    const double t = one_in(50) ? std::numeric_limits<double>::quiet_NaN() : time_;
    switch (std::uniform_int_distribution<int>(0, 9)(rng_)) {
      case 0:
      case 1: return {RawPress{modifiers(), point(), button()}, t};
      case 2:
      case 3: return {RawRelease{modifiers(), point(), button()}, t};
      case 4:
      case 5: return {RawMove{modifiers(), point()}, t};
      case 6: return {RawWheel{modifiers(), point(), {coordinate(), coordinate()}}, t};
      case 7: return {RawKey{Key::of_char(U'q'), modifiers(), one_in(2)}, t};
      case 8: return {one_in(2) ? RawKind{RawLeave{}} : RawKind{RawFocusLost{}}, t};
      default: return {RawDrop{DroppedFiles{{"/p.preset"}}, point()}, t};
    }
  }

  double time() const { return time_; }
  bool one_in(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_) == 0; }

 private:
  // The list must not be empty, as size() - 1 would wrap. All values must share one type for T to
  // be deduced, hence 0.0f among the floats.
  template <class T>
  T pick(std::initializer_list<T> values) {
    const auto i = std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(rng_);
    return *(values.begin() + i);
  }
  float coordinate() {
    if (one_in(4)) {
      return pick({std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity(), 3e38f, -3e38f, 0.0f, 50.0f, -0.0f});
    }
    // Reaches beyond the 200 by 100 layout on each side, so background and outside positions occur
    // too.
    return std::uniform_real_distribution<float>(-20, 220)(rng_);
  }
  Point point() { return {coordinate(), coordinate()}; }
  Modifiers modifiers() { return {one_in(2), one_in(2), one_in(2), one_in(2)}; }
  // Left appears twice among six entries because only left presses can become clicks and drags.
  // Two other codes let a release miss the button that is held.
  MouseButton button() {
    return pick({MouseButton::left(), MouseButton::left(), MouseButton::right(),
                 MouseButton::middle(), MouseButton::other(4), MouseButton::other(5)});
  }

  std::mt19937 rng_;
  double time_ = 0;
};

// Follows the stream and fails on the first event that could not come from a well-behaved
// recogniser.
class StreamChecker {
 public:
  // A failed ASSERT leaves only the function or lambda it stands in, so the caller has to look for
  // a fatal failure after each event.
  void check(const RoutedEvent& routed) {
    ASSERT_LT(routed.control, LAYOUT.controls.size());
    ASSERT_FALSE(LAYOUT.controls[routed.control].kind.is_display_only());
    const ControlId id = routed.control;
    std::visit(
        [&](const auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<E, DragStartEvent>) {
            ASSERT_FALSE(dragging_) << "a second drag start before the drag ended";
            dragging_ = id;
          } else if constexpr (std::is_same_v<E, DragEvent>) {
            ASSERT_EQ(dragging_, id) << "a drag step outside a drag";
            ASSERT_TRUE(std::isfinite(e.position.x) && std::isfinite(e.position.y));
            // The step may be infinite though both positions are finite: from -3e38 to 3e38 the
            // difference overflows a float. NaN is still ruled out.
            ASSERT_FALSE(std::isnan(e.delta.dx) || std::isnan(e.delta.dy));
          } else if constexpr (std::is_same_v<E, DragEndEvent>) {
            ASSERT_EQ(dragging_, id) << "a drag end outside a drag";
            dragging_.reset();
          } else if constexpr (std::is_same_v<E, HoverEnterEvent>) {
            ASSERT_FALSE(hovered_) << "entered without leaving";
            hovered_ = id;
          } else if constexpr (std::is_same_v<E, HoverLeaveEvent>) {
            ASSERT_EQ(hovered_, id);
            hovered_.reset();
          } else if constexpr (std::is_same_v<E, HoverMoveEvent> ||
                               std::is_same_v<E, DwellEvent>) {
            ASSERT_EQ(hovered_, id);
          } else if constexpr (std::is_same_v<E, ClickEvent>) {
            ASSERT_GE(e.count, 1);
          } else if constexpr (std::is_same_v<E, WheelEvent>) {
            ASSERT_TRUE(std::isfinite(e.delta.dx) && std::isfinite(e.delta.dy));
            ASSERT_FALSE(dragging_) << "a wheel turn during a drag";
          }
        },
        routed.event);
  }
  bool dragging() const { return dragging_.has_value(); }

 private:
  std::optional<ControlId> dragging_;
  // Separate from dragging_, because hover stays on its control while a drag runs.
  std::optional<ControlId> hovered_;
};

TEST(GestureRandom, StreamStaysWellFormedAndNeverSticks) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RandomInput input(seed);
    GestureRecognizer recognizer;
    StreamChecker checker;
    EventQueue out;
    for (int i = 0; i < 400; ++i) {
      out.clear();
      if (input.one_in(10)) {
        recognizer.tick(out, input.time());
      } else if (input.one_in(40)) {
        recognizer.cancel(out);
      } else {
        recognizer.handle(LAYOUT, input.next(), out);
      }
      for (const RoutedEvent& e : out) {
        checker.check(e);
        // Stop at the first bad event; the checker's state no longer fits the stream, and later
        // failures would only echo it.
        if (testing::Test::HasFatalFailure()) return;
      }
    }
    // Losing focus always brings the recogniser back to rest, and a click then works.
    out.clear();
    recognizer.handle(LAYOUT, {RawFocusLost{}, input.time()}, out);
    // The closing events pass through the checker as well, so a drag still open is seen to end
    // before dragging() is read.
    for (const RoutedEvent& e : out) checker.check(e);
    ASSERT_TRUE(std::holds_alternative<GestureRecognizer::Idle>(recognizer.capture()));
    ASSERT_FALSE(checker.dragging());
    out.clear();
    // (10, 10) lies on the first knob alone, clear of the overlap.
    recognizer.handle(LAYOUT, {RawPress{{}, {10, 10}, MouseButton::left()}, input.time()}, out);
    recognizer.handle(LAYOUT, {RawRelease{{}, {10, 10}, MouseButton::left()}, input.time()}, out);
    // Press, release and click come first, in that order; hover events may follow if the pointer
    // was last over something else. The click count is left open, since an earlier click may still
    // be joined to this one.
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[0], (RoutedEvent{0, PressEvent{{}, {10, 10}, MouseButton::left()}}));
    EXPECT_TRUE(std::holds_alternative<ClickEvent>(out[2].event));
  }
}

}  // namespace
