/*
 * Assembles the editor state from the product's constant tables, hands it the engine link, then
 * registers the curve view's factory for the display control.
 */
#include "quenbury/editor_definition.h"

#include "bridge/engine_link.h"
#include "model/control_row.h"
#include "quenbury/crush_view.h"
#include "quenbury/layout.h"
#include "quenbury/params.h"

namespace quenbury {

quillframe::EditorState state(std::unique_ptr<quillframe::EngineLink> link) {
  quillframe::EditorState editor(LAYOUT, PARAMS, quillframe::bindings_of(CONTROL_ROWS), std::move(link));
  editor.set_widget(control::DISPLAY, make_crush_view);
  return editor;
}

}  // namespace quenbury
