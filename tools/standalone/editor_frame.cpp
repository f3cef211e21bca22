/*
 * Embeds a plug-in's CLAP editor in an X11 top-level window and keeps the sizes of the two in
 * step. Opening creates the editor, makes a window of the size it reports, sets the resize limits
 * and then hands the window over as the parent. After that serve is to be called repeatedly: it
 * passes window resizes to the editor and the editor's size requests to the window, and reports
 * when to close. The plug-in must outlive the frame, which keeps a plain pointer to it and
 * destroys its editor at the end.
 */
#include "editor_frame.h"

#include <algorithm>
#include <cmath>

namespace quenbury::standalone {
namespace {

using quillframe::fail;

// Larger than any zoom step's size at any scale: adjust_size snaps it to the largest.
constexpr uint32_t HUGE_SIDE = 1u << 16;

}  // namespace

quillframe::Result<std::unique_ptr<EditorFrame>> EditorFrame::open(const clap_plugin_t* plugin,
                                                                   const std::string& title,
                                                                   std::span<const IconImage> icons) {
  const auto* gui = static_cast<const clap_plugin_gui_t*>(plugin->get_extension(plugin, CLAP_EXT_GUI));
  // Every function called later is checked here once, so the other methods call them without a
  // null test.
  if (!gui || !gui->is_api_supported || !gui->create || !gui->destroy || !gui->get_size || !gui->set_parent ||
      !gui->show || !gui->adjust_size || !gui->set_size) {
    return fail("the plug-in offers no editor");
  }
  if (!gui->is_api_supported(plugin, CLAP_WINDOW_API_X11, false)) {
    return fail("the plug-in offers no editor for X11 windows");
  }
  std::unique_ptr<EditorFrame> frame(new EditorFrame(plugin, gui));
  if (!gui->create(plugin, CLAP_WINDOW_API_X11, false)) return fail("the plug-in could not make its editor");
  // Set only after create succeeded: the destructor then destroys the editor on each failing
  // return below, but not one that was never made.
  frame->created_ = true;
  uint32_t width = 0;
  uint32_t height = 0;
  if (!gui->get_size(plugin, &width, &height) || width == 0 || height == 0) {
    return fail("the plug-in gave no size for its editor");
  }
  auto window = TopWindow::open(title, width, height, icons);
  if (!window) return fail(window.error());
  frame->window_ = std::move(*window);
  frame->apply_limits();
  if (!gui->set_parent(plugin, frame->window_->clap())) return fail("the plug-in could not open its editor");
  gui->show(plugin);
  return frame;
}

EditorFrame::~EditorFrame() {
  // The body runs before the members are destroyed, so the window still exists while the plug-in
  // tears down the editor embedded in it.
  if (created_) gui_->destroy(plugin_);
}

void EditorFrame::apply_limits() {
  // Asking for 1 by 1 and for a huge square makes the plug-in snap them to its smallest and
  // largest sizes.
  uint32_t min_width = 1, min_height = 1, max_width = HUGE_SIDE, max_height = HUGE_SIDE;
  gui_->adjust_size(plugin_, &min_width, &min_height);
  gui_->adjust_size(plugin_, &max_width, &max_height);
  // Each step's size is rounded to whole pixels, so the ratios of the steps differ a little:
  // the aspect allowed covers all of them, or the window manager would fight the snapping.
  double low = static_cast<double>(min_width) / min_height;
  double high = low;
  for (const double ratio : {static_cast<double>(max_width) / max_height,
                             static_cast<double>(window_->width()) / window_->height()}) {
    low = std::min(low, ratio);
    high = std::max(high, ratio);
  }
  constexpr double DENOMINATOR = 1000;
  window_->set_limits({min_width, min_height, max_width, max_height,
                       static_cast<uint32_t>(std::floor(low * DENOMINATOR)),
                       static_cast<uint32_t>(std::ceil(high * DENOMINATOR)), static_cast<uint32_t>(DENOMINATOR)});
}

void EditorFrame::follow_window(uint32_t width, uint32_t height) {
  uint32_t snapped_width = width;
  uint32_t snapped_height = height;
  // If the plug-in offers no size, the editor and window both stay as they are.
  if (!gui_->adjust_size(plugin_, &snapped_width, &snapped_height)) return;
  gui_->set_size(plugin_, snapped_width, snapped_height);
  window_->resize(snapped_width, snapped_height);
}

bool EditorFrame::serve(StandaloneHost& host) {
  const WindowEvents events = window_->take_events();
  if (events.resized) follow_window(events.resized->first, events.resized->second);
  // Handled after the window's own resize, so when both arrive in one call the editor's request
  // decides the final size.
  if (const auto request = host.take_size_request()) window_->resize(request->width, request->height);
  if (host.take_hints_changed()) apply_limits();
  return events.close || events.lost || host.take_closed();
}

}  // namespace quenbury::standalone
