#pragma once
// The product's editor definition: the editor state built from the faceplate's control rows and
// the parameter table over the editor end of the bridge, with the curve view on the display.

#include <memory>

#include "editor/editor_state.h"

namespace quillframe {
class EngineLink;
}

namespace quenbury {

quillframe::EditorState state(std::unique_ptr<quillframe::EngineLink> link);

}  // namespace quenbury
