#pragma once
// The editor of a new instance over its bridge: the product's editor definition built over the
// editor end, stamped with the product's name and version, and the engine end the processor
// takes at activation; both start from the parameter defaults. The instance, the snapshot tool
// and the benchmarks all build their editor this way.

#include "bridge/engine_end.h"
#include "clap/product.h"
#include "editor/editor_state.h"

namespace quillframe {

// Messages the editor can queue for the engine between two blocks; more resynchronise every value.
inline constexpr std::size_t RING_CAPACITY = 1024;

struct InstanceEditor {
  EditorState editor;
  EngineEnd engine;
};

// Wraps the editor's end of the bridge before the editor takes it (an adapter that must also see
// the editor's messages on the main thread puts its own link around it).
using LinkWrap = std::unique_ptr<EngineLink> (*)(std::unique_ptr<EngineLink> link, void* context);

InstanceEditor instance_editor(const ProductRecord& record, LinkWrap wrap = nullptr, void* context = nullptr);

}  // namespace quillframe
