#include "host/embedded_window.h"

namespace quillframe {

// This build has no window layer yet: the editor runs headless and every open fails plainly.
Result<std::unique_ptr<EmbeddedWindow>> open_embedded(std::uint64_t, const OpenOptions&,
                                                      SharedCell<EditorState>) {
  return fail("this build has no editor window layer");
}

}  // namespace quillframe
