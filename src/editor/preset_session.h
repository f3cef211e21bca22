#pragma once
// PresetSession: the editor's preset session. For now it carries the two flags the engine
// forwarding reads: a preset is being applied, and the values differ from the loaded preset.

namespace quillframe {

struct PresetSession {
  bool applying = false;
  bool modified = false;
};

}  // namespace quillframe
