#pragma once
// The editor's window inside the host's window, and the call that opens one.

#include <cstdint>
#include <memory>
#include <string>

#include "base/result.h"
#include "base/shared_cell.h"

namespace quillframe {

class EditorState;

struct OpenOptions {
  std::string title;
  float base_width = 0;
  float base_height = 0;
  float zoom = 1.0f;
};

class EmbeddedWindow {
 public:
  virtual ~EmbeddedWindow() = default;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void tick() = 0;
  virtual void set_zoom(float zoom) = 0;
  virtual void set_badge(const std::string& text) = 0;
};

// Opens the editor as a child of the host's native window (an X11 window id).
Result<std::unique_ptr<EmbeddedWindow>> open_embedded(std::uint64_t parent, const OpenOptions& options,
                                                      SharedCell<EditorState> editor);

}  // namespace quillframe
