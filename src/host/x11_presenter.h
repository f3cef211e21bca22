#pragma once
// X11Presenter: owns the window's frame and puts its rectangles on the window. Through MIT-SHM
// the frame lives in a segment the server reads directly (the next render waits until the
// server has finished reading it); without MIT-SHM, or when attaching fails, the frame is an
// ordinary pixmap sent with PutImage in row bands that fit the server's largest request.

#include <xcb/xcb.h>

#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"
#include "ui/density.h"
#include "ui/geom.h"
#include "ui/pixmap.h"

namespace quillframe {

class X11Connection;

class X11Presenter {
 public:
  X11Presenter(const X11Connection& connection, xcb_window_t window);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // A new, cleared frame of the size; fails when it cannot be made.
  Status resize(PixelSize size);
  // The frame, ready to be drawn into: waits for the server to finish reading it first.
  Pixmap& frame();
  // Puts the rectangles of the frame on the window, each cropped to the window's size.
  void present(std::span<const PixelRect> rects, PixelSize window);
  // An MIT-SHM completion event for this presenter's segment arrived.
  void completed() { in_flight_ = false; }
  bool uses_shm() const { return shm_seg_ != 0; }
  std::uint8_t completion_event() const { return completion_event_; }

 private:
  bool attach_segment(PixelSize size);
  void release_segment();
  void put_bands(const PixelRect& rect);

  const X11Connection& connection_;
  xcb_window_t window_;
  xcb_gcontext_t gc_ = 0;
  Pixmap frame_;
  // MIT-SHM: the segment the frame is drawn into, and whether the server may still read it.
  std::uint32_t shm_seg_ = 0;
  int shm_id_ = -1;
  unsigned char* shm_data_ = nullptr;
  bool shm_failed_ = false;
  bool in_flight_ = false;
  std::uint8_t completion_event_ = 0;
  std::vector<std::uint8_t> band_;
};

}  // namespace quillframe
