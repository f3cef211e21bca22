#pragma once
// The editor in the program's top-level window: the plug-in's "clap.gui" embedded into a
// TopWindow, whose size follows the editor's zoom steps both ways (a window manager's resize is
// snapped to the nearest step; the editor's own resize requests are followed).

#include <memory>
#include <span>
#include <string>

#include "base/result.h"
#include "clap/clap_api.h"
#include "standalone_host.h"
#include "top_window.h"

namespace quenbury::standalone {

class EditorFrame {
 public:
  static quillframe::Result<std::unique_ptr<EditorFrame>> open(const clap_plugin_t* plugin, const std::string& title,
                                                              std::span<const IconImage> icons);
  ~EditorFrame();  // destroys the editor, then the window
  EditorFrame(const EditorFrame&) = delete;
  EditorFrame& operator=(const EditorFrame&) = delete;

  TopWindow& window() { return *window_; }
  // Serves the window's events and the editor's size requests; true when the user closed it.
  bool serve(StandaloneHost& host);

 private:
  EditorFrame(const clap_plugin_t* plugin, const clap_plugin_gui_t* gui) : plugin_(plugin), gui_(gui) {}
  void apply_limits();
  void follow_window(uint32_t width, uint32_t height);

  const clap_plugin_t* plugin_;
  const clap_plugin_gui_t* gui_;
  bool created_ = false;
  std::unique_ptr<TopWindow> window_;
};

}  // namespace quenbury::standalone
