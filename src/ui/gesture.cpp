/*
 * Runs a state machine over raw input and appends the resulting control events to a caller's
 * queue. The capture variant decides what a press, move or release means: hover and dwell advance
 * only while it is idle, and a release that matches the capturing button returns it to idle and
 * brings hover up to date. Hover, focus and click counting live beside the capture and outlast it.
 * Hit tests see only the pages last given to set_shown_pages, and a dwell is emitted only from
 * tick, so the owner has to keep calling that.
 */
#include "ui/gesture.h"

#include <cmath>
#include <utility>

#include "base/overloaded.h"

namespace quillframe {
namespace {

bool is_finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool is_finite(Offset d) { return std::isfinite(d.dx) && std::isfinite(d.dy); }

}  // namespace

GestureRecognizer::GestureRecognizer(double double_click_interval, double dwell_delay,
                                     float drag_threshold)
    : double_click_interval_(double_click_interval),
      dwell_delay_(dwell_delay),
      drag_threshold_(drag_threshold) {}

void GestureRecognizer::handle(const Layout& layout, const RawInput& input, EventQueue& out) {
  const double now = input.time;
  std::visit(
      Overloaded{
          [&](const RawPress& e) { press(layout, e, now, out); },
          [&](const RawRelease& e) { release(layout, e, now, out); },
          [&](const RawMove& e) { move(layout, e, now, out); },
          [&](const RawLeave&) { leave(now, out); },
          [&](const RawWheel& e) {
            // A wheel turn goes to the control under the pointer, except while a left press
            // holds it: a notch in the middle of a drag would end the drag's gesture early
            // and be overwritten by the drag's next step.
            if (!is_finite(e.delta) || holds_left_press()) return;
            if (const auto id = hit(layout, e.position)) {
              out.push_back({*id, WheelEvent{e.modifiers, e.delta}});
            }
          },
          [&](const RawKey& e) {
            // Both key down and key up go to the focused control; with no focus the key is
            // dropped.
            if (focused_) out.push_back({focus_, KeyEvent{e.key, e.modifiers, e.pressed}});
          },
          [&](const RawFocusLost&) { lose_focus(out); },
          [&](const RawDrop& e) {
            if (const auto id = hit(layout, e.position)) {
              out.push_back({*id, DropEvent{e.payload}});
            }
          },
      },
      input.kind);
}

void GestureRecognizer::press(const Layout& layout, const RawPress& e, double now,
                              EventQueue& out) {
  // A second press while a button is down (its release was lost, or two buttons are down)
  // is ignored: the capture ends with the release of the button that made it.
  if (!std::holds_alternative<Idle>(capture_)) return;
  // A press cancels the pending dwell. If the release lands on the same control, set_hover returns
  // early and the dwell stays off until the next move.
  dwell_armed_ = false;
  const auto id = hit(layout, e.position);
  if (!id) {
    focused_ = false;
    // A press over nothing still captures, so moving onto a control with the button down neither
    // hovers nor drags it.
    capture_ = Held{e.button, std::nullopt};
    return;
  }
  focused_ = true;
  focus_ = *id;
  out.push_back({*id, PressEvent{e.modifiers, e.position, e.button}});
  if (e.button == MouseButton::left()) {
    capture_ = Pressed{*id, e.position, now};
  } else {
    capture_ = Held{e.button, id};
  }
}

void GestureRecognizer::release(const Layout& layout, const RawRelease& e, double now,
                                EventQueue& out) {
  const ReleaseEvent released{e.modifiers, e.position, e.button};
  // Stays false when the released button is not the one that made the capture, or when nothing is
  // captured; the release then changes no state and emits nothing.
  bool counted = false;
  if (const auto* held = std::get_if<Held>(&capture_)) {
    if (e.button == held->button) {
      counted = true;
      if (held->control) out.push_back({*held->control, released});
    }
  } else if (const auto* pressed = std::get_if<Pressed>(&capture_)) {
    if (e.button == MouseButton::left()) {
      counted = true;
      const Pressed was = *pressed;
      out.push_back({was.control, released});
      // Counted before the click is queued, because the event carries the updated count. The
      // release position is not hit-tested: a press that never became a drag clicks its control
      // even if the pointer has slipped just off it.
      count_click(was.control, was.time, now);
      out.push_back({was.control, ClickEvent{e.modifiers, click_count_}});
    }
  } else if (const auto* dragging = std::get_if<Dragging>(&capture_)) {
    if (e.button == MouseButton::left()) {
      counted = true;
      const ControlId control = dragging->control;
      out.push_back({control, released});
      out.push_back({control, DragEndEvent{hit(layout, e.position), e.modifiers}});
      // A drag breaks the click run, so the next click counts as 1.
      last_click_valid_ = false;
    }
  }
  if (!counted) return;
  capture_ = Idle{};
  // Hover was frozen during the capture, so the pointer may now be over another control.
  set_hover(hit(layout, e.position), out, now);
}

void GestureRecognizer::count_click(ControlId control, double press_time, double now) {
  // The gap runs from the previous release to this press, so the time the button is held does not
  // matter. With the 400 ms default, a release at 1000, a press at 1350 and a release at 1600 give
  // a gap of 350 and continue the run.
  const bool continues = last_click_valid_ && last_click_control_ == control &&
                         press_time - last_click_time_ <= double_click_interval_;
  if (!continues) {
    click_count_ = 1;
  } else if (click_count_ < UINT8_MAX) {
    ++click_count_;
  }
  last_click_valid_ = true;
  last_click_time_ = now;
  last_click_control_ = control;
}

void GestureRecognizer::move(const Layout& layout, const RawMove& e, double now,
                             EventQueue& out) {
  // A pointer position that is not a number (or infinite) says nothing about where the
  // pointer is; it would only poison drag deltas.
  if (!is_finite(e.position)) return;
  const Point p = e.position;
  if (std::holds_alternative<Idle>(capture_)) {
    set_hover(hit(layout, p), out, now);
    if (hovering_) {
      out.push_back({hovered_, HoverMoveEvent{p}});
      // Every move over a control restarts the wait, and arms it again after a dwell has fired or
      // a press has cancelled it.
      dwell_armed_ = true;
      dwell_since_ = now;
    }
  } else if (const auto* pressed = std::get_if<Pressed>(&capture_)) {
    if (beyond(pressed->position, p, drag_threshold_)) {
      const Pressed was = *pressed;
      out.push_back({was.control, DragStartEvent{e.modifiers, was.position}});
      // The first drag step covers all the travel since the press, threshold included, so the
      // steps add up to the full distance. With a threshold of 3, a press at x 10 moved to 12
      // gives nothing, to 15 gives a step of 5, then to 16 a step of 1.
      out.push_back({was.control, DragEvent{e.modifiers, p - was.position, p}});
      capture_ = Dragging{was.control, p};
    }
  } else if (auto* dragging = std::get_if<Dragging>(&capture_)) {
    out.push_back({dragging->control, DragEvent{e.modifiers, p - dragging->last, p}});
    dragging->last = p;
  }
}

void GestureRecognizer::leave(double now, EventQueue& out) {
  // During a press the drag goes on outside the window until the release.
  if (!std::holds_alternative<Idle>(capture_) || !hovering_) return;
  out.push_back({hovered_, HoverLeaveEvent{}});
  hovering_ = false;
  disarm_dwell(now);
}

void GestureRecognizer::lose_focus(EventQueue& out) {
  focused_ = false;
  if (const auto* dragging = std::get_if<Dragging>(&capture_)) {
    // The control gets a drag end with no target, but no release event. A press that had not
    // become a drag is dropped without any event.
    out.push_back({dragging->control, DragEndEvent{std::nullopt, Modifiers{}}});
  }
  capture_ = Idle{};
}

void GestureRecognizer::tick(EventQueue& out, double now) {
  if (!dwell_armed_ || !hovering_ || !std::holds_alternative<Idle>(capture_)) return;
  if (now - dwell_since_ >= dwell_delay_) {
    // Disarmed before emitting, so one rest gives one dwell however often tick is called.
    dwell_armed_ = false;
    out.push_back({hovered_, DwellEvent{}});
  }
}

void GestureRecognizer::cancel(EventQueue& out) {
  if (const auto* dragging = std::get_if<Dragging>(&capture_)) {
    out.push_back({dragging->control, DragEndEvent{std::nullopt, Modifiers{}}});
  }
  capture_ = Idle{};
}

void GestureRecognizer::set_hover(std::optional<ControlId> hit, EventQueue& out, double now) {
  // Staying on the same control returns before the dwell state is touched, so repeated calls do
  // not restart the wait. On a change, the old control's leave is queued before the new one's
  // enter.
  if (hit && hovering_ && *hit == hovered_) return;
  if (hovering_) out.push_back({hovered_, HoverLeaveEvent{}});
  if (hit) out.push_back({*hit, HoverEnterEvent{}});
  hovering_ = hit.has_value();
  // The 0 is only a filler, since 0 can also be a control's id; hovered_ means something only
  // while hovering_ is true.
  hovered_ = hit.value_or(0);
  dwell_armed_ = hovering_;
  dwell_since_ = now;
}

void GestureRecognizer::set_shown_pages(const Layout& layout,
                                        std::span<const std::uint16_t> pages) {
  // Stored first because still_shown reads the new pages. A capture in progress is left as it is,
  // even if its control is no longer shown.
  shown_pages_.assign(pages.begin(), pages.end());
  // An id the layout does not have counts as not shown.
  const auto still_shown = [&](ControlId id) {
    return id < layout.controls.size() && is_shown(layout.controls[id], shown_pages_);
  };
  if (hovering_ && !still_shown(hovered_)) {
    hovering_ = false;
    dwell_armed_ = false;
  }
  if (focused_ && !still_shown(focus_)) focused_ = false;
}

std::optional<ControlId> GestureRecognizer::hovered() const {
  return hovering_ ? std::optional<ControlId>(hovered_) : std::nullopt;
}

std::optional<ControlId> GestureRecognizer::pressed() const {
  return std::visit(Overloaded{
                        [](const Idle&) -> std::optional<ControlId> { return std::nullopt; },
                        [](const Held& h) { return h.control; },
                        [](const Pressed& p) { return std::optional<ControlId>(p.control); },
                        [](const Dragging& d) { return std::optional<ControlId>(d.control); },
                    },
                    capture_);
}

bool GestureRecognizer::holds_left_press() const {
  return std::holds_alternative<Pressed>(capture_) || std::holds_alternative<Dragging>(capture_);
}

std::optional<ControlId> GestureRecognizer::focused() const {
  return focused_ ? std::optional<ControlId>(focus_) : std::nullopt;
}

std::optional<ControlId> GestureRecognizer::hit(const Layout& layout, Point p) const {
  return layout.hit_test_shown(shown_pages_, p.x, p.y);
}

void GestureRecognizer::disarm_dwell(double now) {
  dwell_armed_ = false;
  dwell_since_ = now;
}

}  // namespace quillframe
