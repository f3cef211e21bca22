#pragma once
// The save-as dialog as the editor view and the browser open it: the session's preset name in
// its default folder, a save that asks before replacing a preset, and, when the replace fails,
// the same dialog again with what was typed and why.

#include <memory>
#include <optional>
#include <string>

#include "editor/panels/save_as.h"

namespace quillframe {

// The dialog centred over `over`, for the session's preset, in its default folder (the
// session's user place, else its folder hint, else `folder`); nothing without a store.
std::unique_ptr<SaveAs> save_as_dialog(const EditorState& state, Rect over, std::optional<std::string> folder);

}  // namespace quillframe
