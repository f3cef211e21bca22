#pragma once
// The product's editor definition: builds its editor state over the editor end of the bridge.

#include <memory>

#include "editor/editor_state.h"

namespace quillframe {
class EngineLink;
}

namespace quenbury {

// The faceplate's size in logical pixels.
inline constexpr quillframe::Size FACEPLATE_SIZE = {1290, 150};

quillframe::EditorState state(std::unique_ptr<quillframe::EngineLink> link);

}  // namespace quenbury
