#pragma once
// What the gesture recogniser tells a control: presses and clicks, drags, wheel turns, hover,
// the dwell that brings up a tooltip, keys for the focused control, and drops. Each event
// travels with the id of the control it is for.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "ui/control.h"
#include "ui/geom.h"
#include "ui/input.h"
#include "ui/key.h"

namespace quillframe {

struct DropEvent {
  DropPayload payload;
  friend bool operator==(const DropEvent&, const DropEvent&) = default;
};

struct PressEvent {
  Modifiers modifiers;
  Point position;
  MouseButton button;
  friend constexpr bool operator==(const PressEvent&, const PressEvent&) = default;
};

struct ReleaseEvent {
  Modifiers modifiers;
  Point position;
  MouseButton button;
  friend constexpr bool operator==(const ReleaseEvent&, const ReleaseEvent&) = default;
};

struct ClickEvent {
  Modifiers modifiers;
  std::uint8_t count = 1;  // 1 single, 2 double, ... saturating at 255
  friend constexpr bool operator==(const ClickEvent&, const ClickEvent&) = default;
};

struct DragStartEvent {
  Modifiers modifiers;
  Point origin;  // where the press was
  friend constexpr bool operator==(const DragStartEvent&, const DragStartEvent&) = default;
};

struct DragEvent {
  Modifiers modifiers;
  Offset delta;  // since the previous drag event, or since the press for the first one
  Point position;
  friend constexpr bool operator==(const DragEvent&, const DragEvent&) = default;
};

struct DragEndEvent {
  std::optional<ControlId> target;  // the control under the pointer; absent when cancelled
  Modifiers modifiers;               // all false when cancelled
  friend constexpr bool operator==(const DragEndEvent&, const DragEndEvent&) = default;
};

struct WheelEvent {
  Modifiers modifiers;
  Offset delta;  // in lines
  friend constexpr bool operator==(const WheelEvent&, const WheelEvent&) = default;
};

struct HoverEnterEvent {
  friend constexpr bool operator==(const HoverEnterEvent&, const HoverEnterEvent&) = default;
};

struct HoverMoveEvent {
  Point position;
  friend constexpr bool operator==(const HoverMoveEvent&, const HoverMoveEvent&) = default;
};

struct HoverLeaveEvent {
  friend constexpr bool operator==(const HoverLeaveEvent&, const HoverLeaveEvent&) = default;
};

// The pointer has rested on the control for the dwell delay.
struct DwellEvent {
  friend constexpr bool operator==(const DwellEvent&, const DwellEvent&) = default;
};

struct KeyEvent {
  Key key;
  Modifiers modifiers;
  bool pressed = false;
  friend constexpr bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

using ControlEvent =
    std::variant<DropEvent, PressEvent, ReleaseEvent, ClickEvent, DragStartEvent, DragEvent,
                 DragEndEvent, WheelEvent, HoverEnterEvent, HoverMoveEvent, HoverLeaveEvent,
                 DwellEvent, KeyEvent>;

// An event and the control it is for.
struct RoutedEvent {
  ControlId control = 0;
  ControlEvent event;
  friend bool operator==(const RoutedEvent&, const RoutedEvent&) = default;
};

using EventQueue = std::vector<RoutedEvent>;

}  // namespace quillframe
