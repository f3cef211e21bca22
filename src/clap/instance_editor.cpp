/*
 * Creates the bridge from the defaults, then parts its ends: the editor end passes through the
 * optional wrap into the editor, the engine end goes straight to the caller.
 */
#include "clap/instance_editor.h"

#include <memory>
#include <vector>

#include "bridge/bridge.h"
#include "model/param.h"

namespace quillframe {

InstanceEditor instance_editor(const ProductRecord& record, LinkWrap wrap, void* context) {
  std::vector<float> defaults;
  defaults.reserve(record.params.size());
  // Pushed in table order, so a value's position is its parameter index.
  for (const ParamSpec& spec : record.params) defaults.push_back(spec.default_value);
  Bridge bridge = bridge_with_frame(defaults, RING_CAPACITY, 0);
  std::unique_ptr<EngineLink> link = std::make_unique<UiLink>(std::move(bridge.ui));
  if (wrap) link = wrap(std::move(link), context);
  EditorState editor = record.editor(std::move(link));
  editor.set_product(record.name, record.version);
  return {std::move(editor), std::move(bridge.engine)};
}

}  // namespace quillframe
