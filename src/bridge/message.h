#pragma once
// Message: one small record the editor posts to the engine end through the ring (a value edit,
// a gesture boundary, or a note about pages and presets that the plug-in side ignores).

#include <cstdint>

namespace quillframe {

enum class MessageKind : std::uint16_t {
  SetValue = 0,
  GestureBegin = 1,
  GestureEnd = 2,
  PageShown = 3,
  PresetLoaded = 4,
};

struct Message {
  MessageKind kind = MessageKind::SetValue;
  std::uint16_t group = 0;  // page group (page shown only)
  std::uint32_t index = 0;  // parameter index; for page shown the low 16 bits carry the page
  float value = 0.0f;       // plain value (set value only)

  static constexpr Message set_value(std::uint32_t index, float value) {
    return {MessageKind::SetValue, 0, index, value};
  }
  static constexpr Message gesture_begin(std::uint32_t index) {
    return {MessageKind::GestureBegin, 0, index, 0.0f};
  }
  static constexpr Message gesture_end(std::uint32_t index) {
    return {MessageKind::GestureEnd, 0, index, 0.0f};
  }
  static constexpr Message page_shown(std::uint16_t group, std::uint16_t page) {
    return {MessageKind::PageShown, group, page, 0.0f};
  }
  static constexpr Message preset_loaded() { return {MessageKind::PresetLoaded, 0, 0, 0.0f}; }

  constexpr std::uint16_t page() const { return static_cast<std::uint16_t>(index & 0xFFFFu); }
  // Whether `index` names a parameter (set value and the gesture boundaries).
  constexpr bool names_param() const {
    return kind == MessageKind::SetValue || kind == MessageKind::GestureBegin ||
           kind == MessageKind::GestureEnd;
  }

  friend constexpr bool operator==(const Message&, const Message&) = default;
};

static_assert(sizeof(Message) == 12, "a message is a 12-byte record");

}  // namespace quillframe
