#pragma once
// The per-frame drawing states of a window's controls: what the editor view builds before each
// render for the controls the compositor is about to redraw.

#include <optional>
#include <span>

#include "ui/compositor.h"
#include "ui/control.h"
#include "ui/control_state.h"

namespace quillframe {

class EditorState;

// The controls drawn hovered, pressed and focused.
struct Highlight {
  std::optional<ControlId> hovered;
  std::optional<ControlId> pressed;
  std::optional<ControlId> focused;
  friend constexpr bool operator==(const Highlight&, const Highlight&) = default;
};

// For every control the compositor will draw: its binding's display state, the highlight, and
// for a tab whether its page is shown. Other controls keep their states. One state per control.
void build_control_states(const EditorState& state, const Compositor& compositor, const Highlight& highlight,
                          std::span<ControlState> states);

}  // namespace quillframe
