#pragma once
// What the editor does for each request its controls post: the panel it opens (a drop-down
// menu, a control's own panel, the browser, the save-as dialog) and the preset operations and
// page changes it makes on the state, with their outcome flashed in the preset field.

#include <memory>

#include "editor/editor_request.h"

namespace quillframe {

class EditorState;
class Panel;

// Carries out one request at the display scale; gives the panel to open, if any.
std::unique_ptr<Panel> carry_out(const EditorRequest& request, EditorState& state, float scale);

}  // namespace quillframe
