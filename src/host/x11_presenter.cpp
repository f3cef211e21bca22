/*
 * Holds the frame the editor draws into and copies rectangles of it to the window. The frame lives
 * in memory shared with the server where that can be set up, else in an ordinary pixmap whose rows
 * travel over the connection; a nonzero shm_seg_ tells the two apart. resize() has to succeed
 * before present() has anything to send. Drawing goes through frame(), which first waits for the
 * server to finish reading an earlier shared image.
 */
#include "host/x11_presenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "host/x11_connection.h"

namespace quillframe {
namespace {

constexpr std::size_t PUT_IMAGE_HEADER = 24;  // bytes of a PutImage request before its data
constexpr std::uint8_t DEPTH = 24;

PixelRect crop(const PixelRect& rect, PixelSize window) {
  // The unsigned sizes are capped before the cast, so a huge one cannot turn negative.
  return intersection(rect, PixelRect{0, 0, static_cast<std::int32_t>(std::min<std::uint32_t>(window.width, INT32_MAX)),
                                      static_cast<std::int32_t>(std::min<std::uint32_t>(window.height, INT32_MAX))});
}

}  // namespace

X11Presenter::X11Presenter(const X11Connection& connection, xcb_window_t window)
    : connection_(connection), window_(window) {
  xcb_connection_t* xcb = connection_.xcb();
  gc_ = xcb_generate_id(xcb);
  const std::uint32_t no_exposures = 0;
  xcb_create_gc(xcb, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
  // Shared pixels are read by the server as they lie, with no step at which to swap bytes, so the
  // frame's format must match the visual.
  if (connection_.has_shm() && connection_.frame_matches_visual()) {
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(xcb, &xcb_shm_id);
    // The server assigns an extension's event codes at run time, so the completion code is an
    // offset from its first event.
    completion_event_ = static_cast<std::uint8_t>(shm->first_event + XCB_SHM_COMPLETION);
  } else {
    shm_failed_ = true;
  }
}

X11Presenter::~X11Presenter() {
  release_segment();
  frame_ = Pixmap();
  if (!connection_.broken()) xcb_free_gc(connection_.xcb(), gc_);
}

void X11Presenter::release_segment() {
  if (shm_seg_ == 0) return;
  // The pixmap wraps the shared memory, so it must go before the memory is unmapped.
  frame_ = Pixmap();
  // On a broken connection only this process's side is undone.
  if (!connection_.broken()) {
    xcb_shm_detach(connection_.xcb(), shm_seg_);
    connection_.sync();  // the server lets go of the segment before it is unmapped
  }
  shmdt(shm_data_);
  shm_seg_ = 0;
  shm_data_ = nullptr;
  in_flight_ = false;
}

bool X11Presenter::attach_segment(PixelSize size) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, static_cast<int>(size.width));
  if (stride <= 0) return false;
  // A frame of 100 x 50 has a stride of 400 bytes and takes 20000.
  const std::size_t bytes = static_cast<std::size_t>(stride) * size.height;
  shm_id_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shm_id_ < 0) return false;
  void* data = shmat(shm_id_, nullptr, 0);
  // shmat reports failure as -1, not null. Nothing is attached then, so the id has to be removed
  // here or the segment would outlive the process.
  if (data == reinterpret_cast<void*>(-1)) {
    shmctl(shm_id_, IPC_RMID, nullptr);
    return false;
  }
  xcb_connection_t* xcb = connection_.xcb();
  const std::uint32_t seg = xcb_generate_id(xcb);
  // The outcome is needed before the id is marked for removal below, since the server attaches by
  // that id.
  const Status attached = connection_.check(xcb_shm_attach_checked(xcb, seg, static_cast<std::uint32_t>(shm_id_), 0),
                                            "attaching the frame's shared memory");
  // Marked for removal at once: it goes when both sides have detached, even after a crash.
  shmctl(shm_id_, IPC_RMID, nullptr);
  if (!attached) {
    shmdt(data);
    return false;
  }
  std::optional<Pixmap> wrapped = Pixmap::wrap(static_cast<unsigned char*>(data), static_cast<int>(size.width),
                                               static_cast<int>(size.height), stride);
  // Recorded before the wrap is tested, so that release_segment can undo the attachment on
  // failure.
  shm_seg_ = seg;
  shm_data_ = static_cast<unsigned char*>(data);
  if (!wrapped) {
    release_segment();
    return false;
  }
  std::memset(shm_data_, 0, bytes);
  frame_ = std::move(*wrapped);
  return true;
}

// The old frame's pixels are not carried over, so the caller has to draw the whole frame again.
// Once shared memory has failed, later calls go straight to an ordinary pixmap.
Status X11Presenter::resize(PixelSize size) {
  release_segment();
  frame_ = Pixmap();
  if (!shm_failed_) {
    if (attach_segment(size)) return {};
    shm_failed_ = true;  // a server that cannot attach (a remote one) gets images instead
  }
  std::optional<Pixmap> created = Pixmap::create(static_cast<int>(size.width), static_cast<int>(size.height));
  if (!created) {
    return fail("a frame of " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                " pixels cannot be made");
  }
  frame_ = std::move(*created);
  return {};
}

// Without the wait, new drawing could change pixels the server is still copying. The pixmap path
// never sets in_flight_, as its rows are copied out before sending.
Pixmap& X11Presenter::frame() {
  if (in_flight_) {
    connection_.sync();  // ShmPutImage is done once a later request has been answered
    in_flight_ = false;
  }
  return frame_;
}

void X11Presenter::present(std::span<const PixelRect> rects, PixelSize window) {
  if (!frame_.surface() || connection_.broken()) return;
  // Cairo may hold back drawing; the flush puts it in memory before the pixels are read.
  cairo_surface_flush(frame_.surface());
  const PixelSize frame_size{static_cast<std::uint32_t>(frame_.width()), static_cast<std::uint32_t>(frame_.height())};
  // Neither reads outside the frame nor draws outside the window: with an 800 x 600 window and a
  // 640 x 480 frame, a rectangle of 200 x 200 at (600, 400) shrinks to 40 x 80.
  const PixelSize bounds{std::min(window.width, frame_size.width), std::min(window.height, frame_size.height)};
  xcb_connection_t* xcb = connection_.xcb();
  for (const PixelRect& rect : rects) {
    const PixelRect shown = crop(rect, bounds);
    if (shown.is_empty()) continue;
    if (shm_seg_ != 0) {
      // The total size is the whole frame's, from which the server finds the rows. Source and
      // target positions are equal because the frame maps onto the window one to one.
      xcb_shm_put_image(xcb, window_, gc_, static_cast<std::uint16_t>(frame_size.width),
                        static_cast<std::uint16_t>(frame_size.height), static_cast<std::uint16_t>(shown.x),
                        static_cast<std::uint16_t>(shown.y), static_cast<std::uint16_t>(shown.width),
                        static_cast<std::uint16_t>(shown.height), static_cast<std::int16_t>(shown.x),
                        static_cast<std::int16_t>(shown.y), DEPTH, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, shm_seg_, 0);
      in_flight_ = true;
    } else {
      put_bands(shown);
    }
  }
  xcb_flush(xcb);
}

// PutImage of one rectangle, a band of rows at a time; the rows are copied out of the frame
// (and their bytes swapped for a server of the other byte order).
void X11Presenter::put_bands(const PixelRect& rect) {
  const std::size_t row_bytes = static_cast<std::size_t>(rect.width) * 4;
  const std::size_t room = connection_.max_request_bytes() > PUT_IMAGE_HEADER
                               ? connection_.max_request_bytes() - PUT_IMAGE_HEADER
                               : 0;
  // The division relies on present() having skipped empty rectangles. With 262144 request bytes
  // and a width of 1000, room is 262120 and a row 4000, so a band holds 65 rows; a height of 200
  // goes out as 65, 65, 65 and 5.
  const std::size_t band_rows = std::max<std::size_t>(1, std::min<std::size_t>(room / row_bytes, static_cast<std::size_t>(rect.height)));
  if (room < row_bytes) return;  // a row wider than any request: nothing can be sent
  const unsigned char* data = cairo_image_surface_get_data(frame_.surface());
  const std::size_t stride = static_cast<std::size_t>(frame_.stride());
  const bool swap = !connection_.frame_matches_visual();
  for (std::int32_t top = 0; top < rect.height; top += static_cast<std::int32_t>(band_rows)) {
    const auto rows = static_cast<std::int32_t>(std::min<std::size_t>(band_rows, static_cast<std::size_t>(rect.height - top)));
    band_.resize(row_bytes * static_cast<std::size_t>(rows));
    for (std::int32_t r = 0; r < rows; ++r) {
      // Rows lie a full stride apart in the frame but are packed tightly in the band, which holds
      // just the rectangle's columns.
      const unsigned char* source =
          data + static_cast<std::size_t>(rect.y + top + r) * stride + static_cast<std::size_t>(rect.x) * 4;
      std::memcpy(band_.data() + static_cast<std::size_t>(r) * row_bytes, source, row_bytes);
    }
    if (swap) {
      for (std::size_t i = 0; i < band_.size(); i += 4) {
        // Reverses the four bytes of a pixel: 1 2 3 4 becomes 4 3 2 1.
        std::swap(band_[i], band_[i + 3]);
        std::swap(band_[i + 1], band_[i + 2]);
      }
    }
    // xcb has copied or written the data by the time this returns, so the next band can reuse the
    // buffer.
    xcb_put_image(connection_.xcb(), XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<std::uint16_t>(rect.width),
                  static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(rect.x),
                  static_cast<std::int16_t>(rect.y + top), 0, DEPTH, static_cast<std::uint32_t>(band_.size()),
                  band_.data());
  }
}

}  // namespace quillframe
