#pragma once
// A control of the faceplate: its identity, kind, rectangle, skin and optional page. Controls
// are constant data of the product, written as constexpr tables.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/geom.h"

namespace quillframe {

struct Skin;  // the sprite images a control is drawn with

// A control's position in its layout's control list.
using ControlId = std::uint16_t;

// The kind codes are fixed; each indexes KIND_NAMES.
enum class KindCode : std::uint8_t {
  Knob = 0,
  Fader = 1,
  Selector = 2,
  Toggle = 3,
  Button = 4,
  Dropdown = 5,
  Preset = 6,
  Action = 7,
  Scope = 8,
  Meter = 9,
  Canvas = 10,
  Radio = 11,
  Tab = 12,
};

// Each kind's name as it appears in messages and binding checks.
inline constexpr std::array<std::string_view, 13> KIND_NAMES = {
    "knob",   "fader",  "selector", "toggle", "button", "dropdown", "preset",
    "action", "scope",  "meter",    "canvas", "radio",  "tab",
};

// What a control is. Radios carry their value and group name, tabs their page and the name of
// their page group; every other kind carries nothing (the payload fields stay zero).
struct ControlKind {
  KindCode code = KindCode::Knob;
  std::uint16_t value = 0;    // radio only
  std::uint16_t page = 0;     // tab only
  std::string_view group{};   // radio and tab only

  static constexpr ControlKind knob() { return {KindCode::Knob}; }
  static constexpr ControlKind fader() { return {KindCode::Fader}; }
  static constexpr ControlKind selector() { return {KindCode::Selector}; }
  static constexpr ControlKind toggle() { return {KindCode::Toggle}; }
  static constexpr ControlKind button() { return {KindCode::Button}; }
  static constexpr ControlKind dropdown() { return {KindCode::Dropdown}; }
  static constexpr ControlKind preset() { return {KindCode::Preset}; }
  static constexpr ControlKind action() { return {KindCode::Action}; }
  static constexpr ControlKind scope() { return {KindCode::Scope}; }
  static constexpr ControlKind meter() { return {KindCode::Meter}; }
  static constexpr ControlKind canvas() { return {KindCode::Canvas}; }
  static constexpr ControlKind radio(std::uint16_t value, std::string_view group) {
    return {KindCode::Radio, value, 0, group};
  }
  static constexpr ControlKind tab(std::uint16_t page, std::string_view group) {
    return {KindCode::Tab, 0, page, group};
  }

  constexpr std::string_view name() const { return KIND_NAMES[static_cast<std::size_t>(code)]; }
  // Scopes and meters only show things: hit testing passes through them.
  constexpr bool is_display_only() const {
    return code == KindCode::Scope || code == KindCode::Meter;
  }

  friend constexpr bool operator==(const ControlKind&, const ControlKind&) = default;
};

// The page of a page group on which a control exists.
struct ControlPage {
  std::uint16_t group = 0;
  std::uint16_t page = 0;
  friend constexpr bool operator==(const ControlPage&, const ControlPage&) = default;
};

struct Control {
  Rect rect;
  std::string_view name;       // stable lower-case name, e.g. "bit_depth"
  const Skin* skin = nullptr;  // sprite images; null for vector drawing
  ControlKind kind;
  ControlId id = 0;            // equal to the control's list position
  std::optional<ControlPage> page{};  // absent: shown on every page
};

}  // namespace quillframe
