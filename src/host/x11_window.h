#pragma once
// X11Window: the editor as an X11 child window of the host's window, over a connection of its
// own. It turns the server's events into the editor view's raw input, ticks the view from the
// host's timer, and presents the rectangles each render drew (Expose repaints from the kept
// frame). A parent destroyed under it is survived: the window then only waits to be dropped.

#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "base/shared_cell.h"
#include "editor/editor_view.h"
#include "host/embedded_window.h"
#include "host/x11_clipboard.h"
#include "host/x11_connection.h"
#include "host/x11_cursors.h"
#include "host/x11_drop_target.h"
#include "host/x11_input.h"
#include "host/x11_keyboard.h"
#include "host/sheet.h"
#include "host/x11_presenter.h"

namespace quillframe {

class X11Window final : public EmbeddedWindow {
 public:
  static Result<std::unique_ptr<X11Window>> open(xcb_window_t parent, const OpenOptions& options,
                                                 SharedCell<EditorState> editor,
                                                 std::unique_ptr<RasterSource> faceplate);
  ~X11Window() override;

  void show() override;
  void hide() override;
  void tick() override;
  void set_zoom(float zoom) override;
  void set_scale(double scale) override;
  void set_badge(const std::string& text) override;
  std::uint64_t native_id() const override { return window_; }
  int descriptor() const override;
  void on_descriptor() override;

  xcb_window_t id() const { return window_; }
  bool uses_shm() const { return presenter_ && presenter_->uses_shm(); }

 private:
  X11Window(std::unique_ptr<X11Connection> connection, SharedCell<EditorState> editor,
            std::unique_ptr<EditorView> view, const OpenOptions& options);
  Status create(xcb_window_t parent, const std::string& title);
  // Takes file drops, and gives the editor the clipboard, the desktop's file dialogs and text prompt, attached to the host's window.
  void install_services(xcb_window_t top_level, const OpenOptions& options);
  Status apply_scale();
  void resize_now();
  void set_embed_info(bool mapped);
  // Handles every queued event.
  void drain();
  void handle_event(const xcb_generic_event_t& event);
  // Gives the view one input; true for a drop it took.
  bool deliver(RawKind input);
  // Keys are taken only while a panel is open (a menu, the browser, a dialog): then the window
  // selects key events and holds the input focus, taken with the time of the press that opened
  // the panel, and gives it back to the window that had it when the last panel closes. The
  // faceplate alone never takes keys.
  void follow_panels(xcb_timestamp_t time);
  void take_focus(xcb_timestamp_t time);
  void return_focus(xcb_timestamp_t time);
  xcb_window_t input_focus() const;
  void key_event(const xcb_key_press_event_t& event, bool pressed);
  void tick_view();
  void draw();
  void expose(const PixelRect& rect);

  std::unique_ptr<X11Connection> connection_;
  SharedCell<EditorState> editor_;
  std::unique_ptr<EditorView> view_;
  std::unique_ptr<X11Presenter> presenter_;
  std::unique_ptr<X11Keyboard> keyboard_;
  std::unique_ptr<X11Cursors> cursors_;
  std::unique_ptr<X11DropTarget> drop_target_;
  std::shared_ptr<X11Clipboard> clipboard_;  // given to the editor; detached when the window closes
  std::shared_ptr<Sheet> sheet_;  // the text prompt the editor was given, polled every tick
  xcb_window_t window_ = 0;
  xcb_colormap_t colormap_ = 0;
  float base_width_;
  float base_height_;
  float zoom_;
  double backing_scale_;
  PixelSize size_;    // the frame's
  PixelSize window_size_;  // the window's as the server last said (a host may resize it)
  PointerTranslator pointer_;
  bool redraw_all_ = true;  // the next draw presents the whole frame
  // A zoom or scale that arrived while the window was inside a call of its own, for the next tick.
  bool resize_pending_ = false;
  bool ticked_ = false;
  double last_tick_ = 0;
  bool pressed_ = false;  // a button is held inside the editor
  bool takes_keys_ = false;
  xcb_window_t focus_before_ = XCB_NONE;  // who had the focus before the editor took it
  xcb_timestamp_t last_time_ = XCB_CURRENT_TIME;  // of the last pointer or key event
  bool gone_ = false;     // the window was destroyed with its parent
  bool busy_ = false;     // inside one of this window's own calls
};

}  // namespace quillframe
