#pragma once
// The editor's window inside the host's window, and the call that opens one.

#include <cstdint>
#include <memory>
#include <string>

#include "base/result.h"
#include "base/shared_cell.h"
#include "ui/raster_source.h"

namespace quillframe {

class EditorState;

struct OpenOptions {
  std::string title;
  float base_width = 0;
  float base_height = 0;
  float zoom = 1.0f;
  double scale = 1.0;  // the display's backing scale: physical pixels per point at zoom 1
  // Where the file dialogs start: the user's preset folder when it exists; else HOME.
  std::string dialog_folder;
};

class EmbeddedWindow {
 public:
  virtual ~EmbeddedWindow() = default;
  virtual void show() = 0;
  virtual void hide() = 0;
  // The host timer's refresh: reads what the window system sent, ticks the editor (at most
  // once per 8 ms) and presents what changed.
  virtual void tick() = 0;
  virtual void set_zoom(float zoom) = 0;
  virtual void set_scale(double scale) = 0;
  virtual void set_badge(const std::string& text) = 0;
  // The window's own id in the window system (an X11 window id), for a host that embeds it by id.
  virtual std::uint64_t native_id() const = 0;
  // The window system connection's file descriptor, for a host that watches it; -1 for none.
  virtual int descriptor() const = 0;
  // The descriptor is readable: handles every event waiting, without ticking.
  virtual void on_descriptor() = 0;
};

// Opens the editor as a child of the host's native window (an X11 window id).
Result<std::unique_ptr<EmbeddedWindow>> open_embedded(std::uint64_t parent, const OpenOptions& options,
                                                      SharedCell<EditorState> editor,
                                                      std::unique_ptr<RasterSource> faceplate);

}  // namespace quillframe
