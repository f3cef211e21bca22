#pragma once
// Ui: the editor as an LV2 X11 UI, embedded in the host's window. It reaches its instance's
// editor state through instance-access and opens the same X11 window as the CLAP editor; the
// host's idle calls tick it. Its size is the zoom step's (the zoom comes from the saved state),
// asked of the host through ui:resize; a host's resize of the window does not change the zoom
// (hosts resize embedded windows to passing sizes while they lay out). The editor's own edits go to the host as port writes, with gesture
// boundaries through ui:touch when the host offers it; host changes come back as port events.

#include <cstdint>
#include <memory>
#include <vector>

#include <lv2/ui/ui.h>

#include "host/embedded_window.h"
#include "lv2/plugin.h"

namespace quillframe::lv2 {

class Ui {
 public:
  // A new editor, or null with a line in the log saying why.
  static Ui* instantiate(const ProductRecord& record, const char* plugin_uri, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features);
  static Ui* from(void* handle) noexcept;
  ~Ui();
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  void port_event(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
  // Ticks the window and sends the editor's edits to the host; 0 while the editor is open.
  int idle();

 private:
  struct Echo {
    float value = 0;
    double until_ms = 0;
    bool waiting = false;
  };

  Ui(Plugin& plugin, LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Resize* host_resize,
     const LV2UI_Touch* touch, double scale);
  void send_edits();
  void follow_zoom();
  void request_size();

  std::uint64_t tag_;
  Plugin& plugin_;
  LV2UI_Write_Function write_;
  LV2UI_Controller controller_;
  const LV2UI_Resize* host_resize_;
  const LV2UI_Touch* touch_;
  double scale_;
  float zoom_shown_;
  std::unique_ptr<EmbeddedWindow> window_;
  // The value last written to each port, until the host's port event for it comes back.
  std::vector<Echo> echoes_;
  bool warned_not_finite_ = false;
};

}  // namespace quillframe::lv2
