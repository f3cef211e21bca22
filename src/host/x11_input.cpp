/*
 * Turns X pointer coordinates, button codes and modifier bits into raw input values. The
 * translator scales the position, keeps it in `last` and builds the event from that and the state
 * it is handed. A wheel release returns before any of this and leaves `last` alone.
 */
#include "host/x11_input.h"

namespace quillframe {
namespace {

constexpr std::uint8_t WHEEL_UP = 4;
constexpr std::uint8_t WHEEL_DOWN = 5;
constexpr std::uint8_t WHEEL_LEFT = 6;
constexpr std::uint8_t WHEEL_RIGHT = 7;

bool is_wheel(std::uint8_t button) { return button >= WHEEL_UP && button <= WHEEL_RIGHT; }

MouseButton button_of(std::uint8_t code) {
  switch (code) {
    case 1: return MouseButton::left();
    case 2: return MouseButton::middle();
    case 3: return MouseButton::right();
    default: return MouseButton::other(code);
  }
}

// Called only after is_wheel has passed, so the default case is button 7.
Offset wheel_delta(std::uint8_t button) {
  switch (button) {
    case WHEEL_UP: return {0, 1};  // up raises the value
    case WHEEL_DOWN: return {0, -1};
    case WHEEL_LEFT: return {1, 0};
    default: return {-1, 0};
  }
}

}  // namespace

// A mask of 0, for a modifier the keymap lacks, matches no state. With the default masks, state
// 0x05 gives shift, ctrl and meta.
Modifiers modifiers_of(std::uint16_t state, const ModifierMasks& masks) {
  const bool control = (state & masks.control) != 0;
  return Modifiers{
      .shift = (state & masks.shift) != 0,
      .alt = (state & masks.alt) != 0,
      .ctrl = control,
      .meta = control || (state & masks.super) != 0,
  };
}

// Divides in double and keeps the fraction: at scale 2, pixel (301, 40) is point (150.5, 20).
Point PointerTranslator::to_points(std::int16_t x, std::int16_t y) const {
  return {static_cast<float>(x / physical_scale), static_cast<float>(y / physical_scale)};
}

RawKind PointerTranslator::moved(std::int16_t x, std::int16_t y, std::uint16_t state) {
  last = to_points(x, y);
  return RawMove{modifiers_of(state, masks), last};
}

RawKind PointerTranslator::pressed(std::uint8_t button, std::int16_t x, std::int16_t y, std::uint16_t state) {
  last = to_points(x, y);
  if (is_wheel(button)) return RawWheel{modifiers_of(state, masks), last, wheel_delta(button)};
  return RawPress{modifiers_of(state, masks), last, button_of(button)};
}

std::optional<RawKind> PointerTranslator::released(std::uint8_t button, std::int16_t x, std::int16_t y,
                                                   std::uint16_t state) {
  if (is_wheel(button)) return std::nullopt;
  last = to_points(x, y);
  return RawRelease{modifiers_of(state, masks), last, button_of(button)};
}

}  // namespace quillframe
