#pragma once
// The program's own top-level X11 window, which the editor embeds into: its title, WM_CLASS,
// icon (_NET_WM_ICON), the close button (WM_DELETE_WINDOW), size hints that keep the faceplate's
// aspect between the smallest and the largest zoom, and a banner for messages over the editor.
// It has its own xcb connection; the loop polls its descriptor and never waits for the window
// manager (a window that is never mapped changes nothing).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "clap/clap_api.h"

namespace quenbury::standalone {

struct IconImage {
  uint32_t width;
  uint32_t height;
  std::vector<uint32_t> argb;  // straight (not premultiplied) 0xAARRGGBB, rows top to bottom
};

struct SizeLimits {
  uint32_t min_width, min_height;
  uint32_t max_width, max_height;
  // The narrowest and the widest aspect allowed, as width : height with one height for both.
  uint32_t narrowest_width, widest_width, aspect_height;
};

struct WindowEvents {
  bool close = false;  // the window manager's close button (WM_DELETE_WINDOW)
  std::optional<std::pair<uint32_t, uint32_t>> resized;  // the latest new size
  bool lost = false;   // the X connection broke
};

class TopWindow {
 public:
  static quillframe::Result<std::unique_ptr<TopWindow>> open(const std::string& title, uint32_t width,
                                                            uint32_t height, std::span<const IconImage> icons);
  ~TopWindow();
  TopWindow(const TopWindow&) = delete;
  TopWindow& operator=(const TopWindow&) = delete;

  // The window the editor embeds into.
  const clap_window_t* clap() const { return &clap_window_; }
  uint32_t id() const { return id_; }
  int fd() const;
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }

  void set_limits(const SizeLimits& limits);
  void resize(uint32_t width, uint32_t height);
  // A line across the top of the window, above the editor; empty hides it.
  void show_banner(const std::string& text);
  // Reads every event that has arrived, without waiting.
  WindowEvents take_events();

 private:
  TopWindow() = default;
  void draw_banner();
  struct Connection;
  std::unique_ptr<Connection> connection_;
  uint32_t id_ = 0;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  clap_window_t clap_window_{};
  std::string banner_text_;
};

// The icon images for _NET_WM_ICON, decoded from PNG files in memory; broken ones are skipped.
std::vector<IconImage> decode_icons(std::span<const std::span<const uint8_t>> pngs);

}  // namespace quenbury::standalone
