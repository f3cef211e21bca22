#pragma once
// The drop-down menu of a control: a list of its parameter's choices placed against the
// control (below it, or above when there is clearly more room there), at most twelve rows
// shown, the current choice active and scrolled into the middle. Choosing a row sets the
// parameter as one undo step and closes the menu.

#include <cstdint>
#include <memory>

#include "editor/panels/list.h"
#include "ui/control.h"

namespace quillframe {

class EditorState;

namespace dropdown {

inline constexpr float ROW = 18;           // a list row
inline constexpr float FRAME = 6;          // the list's frame above and below its rows
inline constexpr std::size_t MAX_ROWS = 12;

// An unknown control or parameter stops the program: requests name them from constant data.
std::unique_ptr<List> menu(const EditorState& state, ControlId control, std::uint32_t param, float scale);

}  // namespace dropdown
}  // namespace quillframe
