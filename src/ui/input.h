#pragma once
// Raw input: what the window layer hands the toolkit, positions in logical pixels and times in
// milliseconds on a monotonic clock. It comes from outside and may be odd in any way (NaN
// positions, releases without presses); whoever consumes it must cope.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "ui/geom.h"
#include "ui/key.h"

namespace quillframe {

struct Modifiers {
  bool shift = false;
  bool alt = false;   // option
  bool ctrl = false;
  bool meta = false;  // command
  friend constexpr bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct MouseButton {
  enum class Kind : std::uint8_t { Left, Right, Middle, Other };
  Kind kind = Kind::Left;
  std::uint8_t code = 0;  // meaningful for Other only

  static constexpr MouseButton left() { return {Kind::Left}; }
  static constexpr MouseButton right() { return {Kind::Right}; }
  static constexpr MouseButton middle() { return {Kind::Middle}; }
  static constexpr MouseButton other(std::uint8_t code) { return {Kind::Other, code}; }

  // Same kind, and for Other the same code.
  friend constexpr bool operator==(MouseButton a, MouseButton b) {
    return a.kind == b.kind && (a.kind != Kind::Other || a.code == b.code);
  }
};

struct DroppedFiles {
  std::vector<std::string> paths;
  friend bool operator==(const DroppedFiles&, const DroppedFiles&) = default;
};

// A platform drag payload of 32-bit values.
struct DroppedValues {
  std::vector<std::uint32_t> values;
  friend bool operator==(const DroppedValues&, const DroppedValues&) = default;
};

using DropPayload = std::variant<DroppedFiles, DroppedValues>;

struct RawDrop {
  DropPayload payload;
  Point position;
  friend bool operator==(const RawDrop&, const RawDrop&) = default;
};

struct RawPress {
  Modifiers modifiers;
  Point position;
  MouseButton button;
  friend constexpr bool operator==(const RawPress&, const RawPress&) = default;
};

struct RawRelease {
  Modifiers modifiers;
  Point position;
  MouseButton button;
  friend constexpr bool operator==(const RawRelease&, const RawRelease&) = default;
};

struct RawMove {
  Modifiers modifiers;
  Point position;
  friend constexpr bool operator==(const RawMove&, const RawMove&) = default;
};

// The pointer left the editor.
struct RawLeave {
  friend constexpr bool operator==(const RawLeave&, const RawLeave&) = default;
};

struct RawWheel {
  Modifiers modifiers;
  Point position;
  Offset delta;  // in lines
  friend constexpr bool operator==(const RawWheel&, const RawWheel&) = default;
};

struct RawKey {
  Key key;
  Modifiers modifiers;
  bool pressed = false;  // true for key down, false for key up
  friend constexpr bool operator==(const RawKey&, const RawKey&) = default;
};

// The editor window lost focus.
struct RawFocusLost {
  friend constexpr bool operator==(const RawFocusLost&, const RawFocusLost&) = default;
};

using RawKind =
    std::variant<RawDrop, RawPress, RawRelease, RawMove, RawLeave, RawWheel, RawKey, RawFocusLost>;

struct RawInput {
  RawKind kind;
  double time = 0;  // ms
  friend bool operator==(const RawInput&, const RawInput&) = default;
};

}  // namespace quillframe
