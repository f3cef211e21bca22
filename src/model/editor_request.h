#pragma once
// A request a control posts to the editor view (open a menu or a panel, step or save a preset
// and so on); the view takes the model's queue after each batch of control events.

#include <cstdint>

namespace quillframe {

enum class RequestKind : std::uint8_t {
  OpenMenu,
  OpenBrowser,
  OpenPanel,
  ShowTab,
  StepPreset,
  SavePreset,
  SavePresetAs,
  InitPreset,
  RandomPreset,
  MatchLevel,
};

struct EditorRequest {
  RequestKind kind = RequestKind::OpenPanel;
  std::uint16_t control = 0;  // the ControlId of the control that posted it
  std::int32_t argument = 0;  // the menu's argument, the step direction or the level slot
  std::uint32_t param = 0;    // match level: the parameter index
  float level = 0;            // match level: the target level in dB

  friend constexpr bool operator==(const EditorRequest&, const EditorRequest&) = default;
};

}  // namespace quillframe
