#include "quenbury/editor_definition.h"

#include "bridge/engine_link.h"
#include "quenbury/params.h"

namespace quenbury {

quillframe::EditorState state(std::unique_ptr<quillframe::EngineLink> link) {
  return quillframe::EditorState(FACEPLATE_SIZE, PARAMS, std::move(link));
}

}  // namespace quenbury
