// The editor window under a user's pointer, through XTest on a real X server: a drag on the
// gamma knob, the wheel, a rest until the tooltip, a first click that had no move before it,
// and the edits reaching the host through its flush.

#include <gtest/gtest.h>

#include <algorithm>

#include "window_fixture.h"

namespace quillframe::test {
namespace {

using namespace std::chrono_literals;

constexpr clap_id AUTO_GAIN = 2;
constexpr clap_id GAMMA = 3;
// Centres of controls on the faceplate, in points.
constexpr std::int32_t GAMMA_X = 552, GAMMA_Y = 92;
constexpr std::int32_t AUTO_GAIN_X = 312, AUTO_GAIN_Y = 92;

class WindowInput : public WindowTest {
 protected:
  // A session whose host flushes at once when asked, with the editor open and shown.
  void open(Session& s, double scale) {
    ASSERT_TRUE(s->gui()->set_scale(s->clap(), scale));
    ASSERT_TRUE(open_in(s)) << s.host.log_text();
    ASSERT_TRUE(s->gui()->show(s->clap()));
    child = editor_window();
    ASSERT_TRUE(pump_until(s, [&] { return parent->geometry(child)->mapped; }));
  }
  std::vector<std::uint16_t> gestures(const Session& s) const {
    std::vector<std::uint16_t> kinds;
    for (std::uint16_t type : s.host.flush_output.types()) {
      if (type == CLAP_EVENT_PARAM_GESTURE_BEGIN || type == CLAP_EVENT_PARAM_GESTURE_END) kinds.push_back(type);
    }
    return kinds;
  }
  std::uint32_t child = 0;
};

HostOptions flushing_host() {
  HostOptions options;
  options.flush_at_once = true;
  return options;
}

TEST_F(WindowInput, ADragOnTheGammaKnobReachesTheHostAsOneGesture) {
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    ASSERT_TRUE(make_parent(2600, 300));
    Session s(flushing_host());
    open(s, scale);
    const auto at = [&](double x, double y) {
      parent->move_to(child, static_cast<std::int32_t>(x * scale), static_cast<std::int32_t>(y * scale));
    };
    at(GAMMA_X, GAMMA_Y);
    parent->button(1, true);
    for (int step = 1; step <= 10; ++step) at(GAMMA_X, GAMMA_Y - 5 * step);  // 50 points up
    parent->button(1, false);
    ASSERT_TRUE(pump_until(s, [&] { return gestures(s).size() == 2; })) << s.host.flush_output.types().size();
    EXPECT_EQ(gestures(s), (std::vector<std::uint16_t>{CLAP_EVENT_PARAM_GESTURE_BEGIN, CLAP_EVENT_PARAM_GESTURE_END}));
    const auto values = s.host.flush_output.values();
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](const auto& v) { return v.id == GAMMA; }));
    // 50 of the 200 points that span the range: a quarter of the way from the middle up.
    EXPECT_NEAR(values.back().value, 0.5, 0.05);
    EXPECT_NEAR(*s->value(GAMMA), values.back().value, 1e-6);
    s->gui()->destroy(s->clap());
  }
}

TEST_F(WindowInput, TheWheelStepsTheKnobAndARestShowsTheTooltip) {
  ASSERT_TRUE(make_parent(1290, 150));
  Session s(flushing_host());
  open(s, 1.0);
  parent->move_to(child, GAMMA_X, GAMMA_Y);
  pump_for(s, 30ms);
  const auto before = parent->pixels(child);
  ASSERT_TRUE(before);
  // The tooltip comes after half a second at rest and changes what is drawn near the knob.
  EXPECT_TRUE(pump_until(s, [&] { return parent->pixels(child) != before; }, 2000ms)) << "no tooltip";

  parent->button(4, true);
  parent->button(4, false);
  ASSERT_TRUE(pump_until(s, [&] { return !s.host.flush_output.values().empty(); }));
  const double up = s.host.flush_output.values().back().value;
  EXPECT_GT(up, 0.0) << "button 4 raises the value";
  s.host.flush_output.clear();
  parent->button(5, true);
  parent->button(5, false);
  parent->button(5, true);
  parent->button(5, false);
  ASSERT_TRUE(pump_until(s, [&] {
    const auto values = s.host.flush_output.values();
    return !values.empty() && values.back().value < 0.0;
  })) << "two notches down pass below the middle";
  s->gui()->destroy(s->clap());
}

TEST_F(WindowInput, AFirstClickWithoutAMoveLands) {
  ASSERT_TRUE(make_parent(1290, 150));
  Session s(flushing_host());
  // The pointer rests over the auto-gain button before the editor appears under it.
  parent->move_to(parent->id(), AUTO_GAIN_X, AUTO_GAIN_Y);
  open(s, 1.0);
  parent->button(1, true);
  parent->button(1, false);
  EXPECT_TRUE(pump_until(s, [&] { return s->value(AUTO_GAIN) == 1.0; })) << "the click toggles auto gain";
  s->gui()->destroy(s->clap());
}

TEST_F(WindowInput, HidingMidDragEndsTheGesture) {
  ASSERT_TRUE(make_parent(1290, 150));
  Session s(flushing_host());
  open(s, 1.0);
  parent->move_to(child, GAMMA_X, GAMMA_Y);
  parent->button(1, true);
  for (int step = 1; step <= 4; ++step) parent->move_to(child, GAMMA_X, GAMMA_Y - 5 * step);
  ASSERT_TRUE(pump_until(s, [&] { return !gestures(s).empty(); }));
  EXPECT_TRUE(s->gui()->hide(s->clap()));
  EXPECT_TRUE(pump_until(s, [&] { return gestures(s).size() == 2; })) << "hide ends the drag";
  parent->button(1, false);
  s->gui()->destroy(s->clap());
}

TEST_F(WindowInput, ThePointerTakesEachControlsShapeAndKeepsItsCursor) {
  ASSERT_TRUE(make_parent(1290, 150));
  Session s;
  open(s, 1.0);
  const auto serial_at = [&](std::int32_t x, std::int32_t y) {
    parent->move_to(child, x, y);
    std::optional<std::uint32_t> serial;
    pump_until(s, [&] {
      serial = parent->cursor_serial();
      return false;
    }, 60ms);
    return serial;
  };
  const auto knob = serial_at(GAMMA_X, GAMMA_Y);
  const auto button = serial_at(AUTO_GAIN_X, AUTO_GAIN_Y);
  const auto bare = serial_at(5, 5);
  ASSERT_TRUE(knob && button && bare);
  EXPECT_NE(*knob, *button) << "a knob resizes up and down, a button points";
  EXPECT_NE(*knob, *bare);
  EXPECT_NE(*button, *bare);
  EXPECT_EQ(serial_at(GAMMA_X, GAMMA_Y), knob) << "the knob's cursor again, not a new one";
  s->gui()->destroy(s->clap());
}

}  // namespace
}  // namespace quillframe::test
