#pragma once
// Turns the window's raw pointer, wheel, key and drop input into events for controls: press,
// release and counted clicks, drags past a small threshold, wheel turns, hover with a dwell
// timer for tooltips, keys for the focused control, and drops. A press on a control captures
// the pointer for that control until the matching release; while a left press holds it, the
// wheel does nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "ui/control.h"
#include "ui/control_event.h"
#include "ui/geom.h"
#include "ui/input.h"
#include "ui/layout.h"
#include "ui/pointer.h"

namespace quillframe {

class GestureRecognizer {
 public:
  // No button is down.
  struct Idle {
    friend constexpr bool operator==(const Idle&, const Idle&) = default;
  };
  // A button other than the left one is down, or a button went down over no control.
  struct Held {
    MouseButton button;
    std::optional<ControlId> control;
    friend constexpr bool operator==(const Held&, const Held&) = default;
  };
  // The left button went down on a control and has not yet moved past the drag threshold.
  struct Pressed {
    ControlId control = 0;
    Point position;
    double time = 0;
    friend constexpr bool operator==(const Pressed&, const Pressed&) = default;
  };
  // The left button is down on a control and has moved past the threshold.
  struct Dragging {
    ControlId control = 0;
    Point last;
    friend constexpr bool operator==(const Dragging&, const Dragging&) = default;
  };
  using Capture = std::variant<Idle, Held, Pressed, Dragging>;

  static constexpr double DOUBLE_CLICK_INTERVAL_MS = 400.0;
  static constexpr double DWELL_DELAY_MS = 500.0;

  GestureRecognizer() = default;
  // double_click_interval: longest gap from a release to the next press that continues a
  // click run; dwell_delay: how long the pointer rests before a dwell; drag_threshold: the
  // distance, in logical pixels, a press must move (strictly beyond) to become a drag.
  GestureRecognizer(double double_click_interval, double dwell_delay, float drag_threshold);

  // Appends the events one raw input gives; its time is taken as the current time.
  void handle(const Layout& layout, const RawInput& input, EventQueue& out);
  // Emits the dwell once the pointer has rested on a control long enough.
  void tick(EventQueue& out, double now);
  // Ends a drag without a target and releases any capture; hover and focus stay.
  void cancel(EventQueue& out);
  // The control now under the pointer (or none): emits leave and enter when it changed.
  void set_hover(std::optional<ControlId> hit, EventQueue& out, double now);
  // Takes a copy of the shown pages and forgets, without events, hover and focus on controls
  // that are no longer shown.
  void set_shown_pages(const Layout& layout, std::span<const std::uint16_t> pages);

  std::optional<ControlId> hovered() const;
  // The control a press in progress began on (any button, including a drag).
  std::optional<ControlId> pressed() const;
  std::optional<ControlId> focused() const;
  const Capture& capture() const { return capture_; }
  std::span<const std::uint16_t> shown_pages() const { return shown_pages_; }

 private:
  void press(const Layout& layout, const RawPress& press, double now, EventQueue& out);
  void release(const Layout& layout, const RawRelease& release, double now, EventQueue& out);
  void move(const Layout& layout, const RawMove& move, double now, EventQueue& out);
  void leave(double now, EventQueue& out);
  void lose_focus(EventQueue& out);
  void count_click(ControlId control, double press_time, double now);
  std::optional<ControlId> hit(const Layout& layout, Point p) const;
  // A left press on a control holds the pointer (Pressed or Dragging).
  bool holds_left_press() const;
  void disarm_dwell(double now);

  double double_click_interval_ = DOUBLE_CLICK_INTERVAL_MS;
  double dwell_delay_ = DWELL_DELAY_MS;
  float drag_threshold_ = DRAG_THRESHOLD;

  bool dwell_armed_ = false;
  double dwell_since_ = 0;

  bool last_click_valid_ = false;
  double last_click_time_ = 0;
  ControlId last_click_control_ = 0;
  std::uint8_t click_count_ = 0;

  std::vector<std::uint16_t> shown_pages_;
  Capture capture_ = Idle{};

  bool hovering_ = false;
  ControlId hovered_ = 0;
  bool focused_ = false;
  ControlId focus_ = 0;
};

}  // namespace quillframe
