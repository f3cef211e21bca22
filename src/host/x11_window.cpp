/*
 * Opens an editor window inside a window id supplied by a host, then keeps it fed, sized and
 * painted. open() builds the view, creates the window and installs the drop, clipboard and dialog
 * services in that order, since the services need a window that exists. From then on tick() and
 * on_descriptor() drain server events, which handle_event() turns into raw input and deliver()
 * passes to the view, and finish with draw(). The editor state is shared, so it is borrowed
 * briefly for each step, and a refused borrow skips that step. The busy_ flag keeps these entry
 * points from running inside one another, and gone_ stops requests that name a destroyed window.
 */
#include "host/x11_window.h"

#include <xcb/shm.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <utility>

#include "editor/editor_state.h"
#include "host/desktop_programs.h"
#include "host/native_preset_io.h"
#include "host/x11_keys.h"
#include "presets/names.h"

namespace quillframe {
namespace {

// Least time between two view ticks. A host timer that fires faster still gets its events drained
// and its drawing done on each call.
constexpr double MIN_TICK_MS = 8;
constexpr std::uint32_t XEMBED_VERSION = 0;
constexpr std::uint32_t XEMBED_MAPPED = 1;

// The events selected while no panel is open. Key events are left out on purpose; follow_panels()
// adds them to this set and later restores it.
constexpr std::uint32_t EVENT_MASK = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                     XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                     XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                     XCB_EVENT_MASK_FOCUS_CHANGE;

// Milliseconds since the first reading in this process, on a monotonic clock.
double now_ms() {
  // The origin is set before the second reading is taken, so the first call gives zero or slightly
  // more, never a negative time.
  static const auto origin = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin).count();
}

// Marks a call of the window as running, so that a nested call finds it busy.
class Busy {
 public:
  // Sets the flag without testing it, so a caller that can be nested must return on busy_ first.
  // Otherwise the inner object's destructor would clear the flag while the outer call is still
  // running.
  explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
  ~Busy() { flag_ = false; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  bool& flag_;
};

// X11 carries window sides in 16 bits. The limit is applied before the cast, so 70000 becomes
// 32767 instead of wrapping round to 4464.
std::uint16_t side(std::uint32_t pixels) { return static_cast<std::uint16_t>(std::min<std::uint32_t>(pixels, 0x7fff)); }

// Whether a window manager marked the window as a client of its own (ICCCM's WM_STATE).
bool has_wm_state(xcb_connection_t* xcb, xcb_window_t window, xcb_atom_t wm_state) {
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(xcb, xcb_get_property(xcb, 0, window, wm_state, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
  // An absent property still gets a reply, with type None, so the type decides and the value is
  // not looked at. A failed request gives no reply and counts as not set.
  const bool set = reply && reply->type != XCB_ATOM_NONE;
  std::free(reply);
  return set;
}

// The host's top-level window that holds `window`, as the desktop knows it: the nearest ancestor
// (the parent included) that has WM_STATE, the client window a window manager frames; without
// one, the ancestor that is a child of the root. The drop proxy goes on it and the desktop's
// dialogs attach to it. The window itself when the tree cannot be read.
xcb_window_t top_level_of(xcb_connection_t* xcb, xcb_window_t window) {
  constexpr int MAX_DEPTH = 64;  // a tree that deep is broken; stop rather than loop
  xcb_intern_atom_reply_t* interned = xcb_intern_atom_reply(xcb, xcb_intern_atom(xcb, 0, 8, "WM_STATE"), nullptr);
  const xcb_atom_t wm_state = interned ? interned->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(interned);
  xcb_window_t at = window;
  // Climbs one parent per round. With a plugin container inside a host window that has WM_STATE,
  // the first round finds nothing on the container and moves up, and the second returns the host
  // window.
  for (int depth = 0; depth < MAX_DEPTH; ++depth) {
    if (wm_state != XCB_ATOM_NONE && has_wm_state(xcb, at, wm_state)) return at;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(xcb, xcb_query_tree(xcb, at), nullptr);
    if (!tree) return at;
    const xcb_window_t up = tree->parent;
    // A parent equal to the root means `at` is already a child of the root. No parent at all means
    // `at` is the root itself. Either way the climb ends here.
    const bool at_top = up == tree->root || up == XCB_NONE;
    std::free(tree);
    if (at_top) return at;
    at = up;
  }
  return at;
}

}  // namespace

Result<std::unique_ptr<EmbeddedWindow>> open_embedded(std::uint64_t parent, const OpenOptions& options,
                                                      SharedCell<EditorState> editor,
                                                      std::unique_ptr<RasterSource> faceplate) {
  // X11 ids have 32 bits and zero means no window. Without the upper limit, 0x100000000 would be
  // cut to zero by the cast below.
  if (parent == 0 || parent > 0xffffffffu) return fail("not an X11 window id");
  auto opened = X11Window::open(static_cast<xcb_window_t>(parent), options, std::move(editor), std::move(faceplate));
  if (!opened) return fail(opened.error());
  return std::unique_ptr<EmbeddedWindow>(std::move(opened.value()));
}

Result<std::unique_ptr<X11Window>> X11Window::open(xcb_window_t parent, const OpenOptions& options,
                                                   SharedCell<EditorState> editor,
                                                   std::unique_ptr<RasterSource> faceplate) {
  auto connection = X11Connection::open();
  if (!connection) return fail(connection.error());
  std::unique_ptr<EditorView> view;
  {
    // The borrow ends with this block, before the editor is moved into the window and before
    // create() draws, which has to borrow it again.
    auto state = editor.try_borrow();
    if (!state) return fail("editor state is busy");
    view = std::make_unique<EditorView>(**state, std::move(faceplate));
  }
  std::unique_ptr<X11Window> window(
      new X11Window(std::move(connection.value()), std::move(editor), std::move(view), options));
  // On failure the window object is dropped here, and its destructor releases whatever create()
  // had already made.
  if (Status created = window->create(parent, options.title); !created) return fail(created.error());
  window->install_services(top_level_of(window->connection_->xcb(), parent), options);
  return window;
}

void X11Window::install_services(xcb_window_t top_level, const OpenOptions& options) {
  const std::string& title = options.title;
  drop_target_ = std::make_unique<X11DropTarget>(
      *connection_, window_, top_level,
      [this](X11Drop drop) {
        // The result of deliver() tells the drop target whether the view took the files. It is
        // false too when the editor is borrowed elsewhere.
        return deliver(RawDrop{DroppedFiles{std::move(drop.paths)}, pointer_.to_points(drop.x, drop.y)});
      },
      // The editor takes preset files and libraries dropped anywhere on it.
      [](const std::vector<std::string>& paths) {
        // One importable file is enough to accept a mixed drag, and an empty list is refused. Only
        // the file name is tested, not the folders before it.
        return std::any_of(paths.begin(), paths.end(), [](const std::string& path) {
          return is_import_file(std::filesystem::path(path).filename().string());
        });
      });
  xcb_flush(connection_->xcb());
  DesktopSetup setup = DesktopSetup::from_environment(top_level);
  // A folder from the options replaces the one found in the environment, and it must do so before
  // the setup is handed to the sheet and the preset dialogs.
  if (!options.dialog_folder.empty()) setup.home = options.dialog_folder;
  sheet_ = Sheet::for_window(setup, title);
  clipboard_ = std::make_shared<X11Clipboard>(*connection_);
  auto state = editor_.try_borrow();
  if (!state) return;  // opened from inside a call that holds the editor: the services stay as they were
  (*state)->set_clipboard(clipboard_);
  (*state)->set_preset_io(std::make_shared<NativePresetIo>(setup));
  (*state)->set_text_prompt(sheet_);  // none without zenity: the fields then edit in place
}

X11Window::X11Window(std::unique_ptr<X11Connection> connection, SharedCell<EditorState> editor,
                     std::unique_ptr<EditorView> view, const OpenOptions& options)
    : connection_(std::move(connection)),
      editor_(std::move(editor)),
      view_(std::move(view)),
      base_width_(options.base_width),
      base_height_(options.base_height),
      zoom_(options.zoom),
      backing_scale_(options.scale) {}

Status X11Window::create(xcb_window_t parent, const std::string& title) {
  xcb_connection_t* xcb = connection_->xcb();
  // The host's window may have another depth or visual. A child that differs from its parent needs
  // its own colormap and border pixel, because the defaults copy the parent's and the server would
  // reject the mismatch.
  colormap_ = xcb_generate_id(xcb);
  xcb_create_colormap(xcb, XCB_COLORMAP_ALLOC_NONE, colormap_, connection_->screen().root, connection_->visual());
  window_ = xcb_generate_id(xcb);
  // In the order of their mask bits: back pixmap, border pixel, event mask, colormap.
  const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, EVENT_MASK, colormap_};
  // Checked, so a bad parent id is reported here and not as a stray error event later. The window
  // starts unmapped at 1 by 1; apply_scale() gives it its size and show() maps it.
  const auto cookie = xcb_create_window_checked(
      xcb, 24, window_, parent, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, connection_->visual(),
      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
  if (Status created = connection_->check(cookie, "creating the editor window"); !created) {
    // The id was generated but no window exists under it, so it is cleared to keep the destructor
    // from destroying it. The colormap is still freed there.
    window_ = 0;
    return created;
  }
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(title.size()), title.data());
  set_embed_info(false);
  presenter_ = std::make_unique<X11Presenter>(*connection_, window_);
  keyboard_ = X11Keyboard::open(xcb);
  cursors_ = std::make_unique<X11Cursors>(xcb, connection_->screen(), window_);
  if (keyboard_) pointer_.masks = keyboard_->masks();
  Busy busy(busy_);
  if (Status scaled = apply_scale(); !scaled) return scaled;
  draw();
  connection_->sync();  // the window exists, at its size, when the host hears of it
  return connection_->broken() ? fail("the X connection broke") : Status{};
}

X11Window::~X11Window() {
  if (auto state = editor_.try_borrow()) {
    view_->cancel(**state);
    // Cleared only if the editor still holds this window's clipboard; one set by somebody else
    // since then stays.
    if ((*state)->clipboard() == clipboard_) (*state)->set_clipboard(nullptr);
  }
  // The editor or another holder may keep the shared clipboard alive after this window, so it is
  // cut off while the connection still exists.
  if (clipboard_) clipboard_->detach();
  drop_target_.reset();
  presenter_.reset();
  cursors_.reset();
  if (!connection_->broken()) {
    // Focus goes back before the window is destroyed, because return_focus() acts only when the
    // server still names this window as the focus.
    if (takes_keys_ && !gone_) return_focus(XCB_CURRENT_TIME);
    if (window_ != 0 && !gone_) xcb_destroy_window(connection_->xcb(), window_);
    if (colormap_ != 0) xcb_free_colormap(connection_->xcb(), colormap_);
    xcb_flush(connection_->xcb());
  }
}

Status X11Window::apply_scale() {
  // Zoom and display scale multiply: a zoom of 1.5 on a display scale of 2 renders at 3 pixels per
  // point.
  const double physical = zoom_ * backing_scale_;
  pointer_.physical_scale = physical;
  pointer_.last = {-1, -1};
  view_->set_scale(static_cast<float>(physical));
  size_ = view_->frame_size();
  // A failed resize returns before the server is told anything, so the window keeps its former
  // size.
  if (Status resized = presenter_->resize(size_); !resized) return resized;
  const std::uint32_t sides[] = {side(size_.width), side(size_.height)};
  // Set at once, without waiting for the server's ConfigureNotify, because the draw that follows
  // crops to this size.
  window_size_ = {sides[0], sides[1]};
  if (!gone_) {
    xcb_configure_window(connection_->xcb(), window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, sides);
  }
  redraw_all_ = true;
  return {};
}

void X11Window::set_embed_info(bool mapped) {
  // The property holds two 32-bit values, the protocol version and the flags. An embedder reads
  // the mapped flag to learn whether the client wants to be visible.
  const std::uint32_t info[] = {XEMBED_VERSION, mapped ? XEMBED_MAPPED : 0};
  const xcb_atom_t atom = connection_->atoms().xembed_info;
  if (atom == XCB_ATOM_NONE) return;
  xcb_change_property(connection_->xcb(), XCB_PROP_MODE_REPLACE, window_, atom, atom, 32, 2, info);
}

void X11Window::show() {
  if (gone_ || connection_->broken()) return;
  // Nothing is drawn here: the server sends Expose once the window is visible, and the kept frame
  // is painted from that.
  set_embed_info(true);
  xcb_map_window(connection_->xcb(), window_);
  xcb_flush(connection_->xcb());
}

void X11Window::hide() {
  if (busy_) return;
  Busy busy(busy_);
  // Sent while the window is still mapped, so the view can end a drag or close panels and the
  // focus can be handed back first.
  deliver(RawFocusLost{});
  if (gone_ || connection_->broken()) return;
  set_embed_info(false);
  xcb_unmap_window(connection_->xcb(), window_);
  xcb_flush(connection_->xcb());
}

void X11Window::tick() {
  if (busy_) return;
  Busy busy(busy_);
  // A postponed resize comes first, so the events, the view's tick and the drawing below all work
  // at the new scale. The flag is cleared as it is read.
  if (std::exchange(resize_pending_, false)) resize_now();
  // Waiting for a reply can pull events into xcb's own queue without leaving the descriptor
  // readable, so they are collected on every tick as well.
  drain();
  tick_view();
  draw();
}

void X11Window::on_descriptor() {
  if (busy_) return;
  Busy busy(busy_);
  drain();
  draw();
}

int X11Window::descriptor() const { return connection_->descriptor(); }

void X11Window::set_zoom(float zoom) {
  if (zoom == zoom_) return;
  zoom_ = zoom;
  if (busy_) {
    // The value is already stored, so several changes during one busy call end in a single resize
    // to the last of them.
    resize_pending_ = true;
    return;
  }
  Busy busy(busy_);
  resize_now();
}

void X11Window::set_scale(double scale) {
  if (scale == backing_scale_) return;
  backing_scale_ = scale;
  if (busy_) {
    resize_pending_ = true;
    return;
  }
  Busy busy(busy_);
  resize_now();
}

void X11Window::resize_now() {
  if (!apply_scale()) return;
  draw();
  connection_->sync();  // the window has its new size when the host asks for it
}

void X11Window::set_badge(const std::string& text) {
  if (busy_) return;
  view_->set_badge(text);
}

void X11Window::drain() {
  while (!connection_->broken()) {
    const EventPtr event = connection_->poll_event();
    if (!event) break;
    handle_event(*event);
  }
}

void X11Window::handle_event(const xcb_generic_event_t& event) {
  // The top bit only marks events sent by another client. Masking it gives both kinds the same
  // type, for example 0xa1 becomes 33, a client message.
  const std::uint8_t type = event.response_type & 0x7f;
  // The extension's event number is known only at run time, so it cannot be a case label below.
  // Zero means no such event is set and is also the type of an error, hence the last test.
  if (presenter_ && type == presenter_->completion_event() && type != 0) {
    presenter_->completed();
    return;
  }
  if (drop_target_ && drop_target_->handle(event)) return;
  if (keyboard_ && keyboard_->handle(event)) {
    pointer_.masks = keyboard_->masks();
    return;
  }
  switch (type) {
    case 0:  // an error of an unchecked request (a parent gone, a window destroyed): ignored
      return;
    case XCB_EXPOSE: {
      const auto& e = reinterpret_cast<const xcb_expose_event_t&>(event);
      if (e.window == window_) expose({e.x, e.y, e.width, e.height});
      return;
    }
    case XCB_MOTION_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
      if (e.event != window_) return;
      last_time_ = e.time;
      deliver(pointer_.moved(e.event_x, e.event_y, e.state));
      return;
    }
    case XCB_BUTTON_PRESS: {
      const auto& e = reinterpret_cast<const xcb_button_press_event_t&>(event);
      if (e.event != window_) return;
      last_time_ = e.time;
      RawKind input = pointer_.pressed(e.detail, e.event_x, e.event_y, e.state);
      // Not every button yields a press, and only a real one starts a held state. A press that
      // opens the first panel gets its focus later, through deliver().
      if (std::holds_alternative<RawPress>(input)) {
        pressed_ = true;
        if (takes_keys_) take_focus(e.time);  // a click back into an open panel
      }
      deliver(std::move(input));
      return;
    }
    case XCB_BUTTON_RELEASE: {
      const auto& e = reinterpret_cast<const xcb_button_release_event_t&>(event);
      if (e.event != window_) return;
      last_time_ = e.time;
      std::optional<RawKind> input = pointer_.released(e.detail, e.event_x, e.event_y, e.state);
      if (!input) return;
      pressed_ = false;
      deliver(std::move(*input));
      return;
    }
    case XCB_LEAVE_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_leave_notify_event_t&>(event);
      if (e.event != window_) return;
      // Another client grabbing the pointer mid-drag (a host's menu) would strand the drag.
      if (e.mode == XCB_NOTIFY_MODE_GRAB && pressed_) {
        pressed_ = false;
        deliver(RawFocusLost{});
      } else if (e.mode == XCB_NOTIFY_MODE_NORMAL && !pressed_) {
        deliver(RawLeave{});
      }
      return;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      const auto& e = reinterpret_cast<const xcb_key_press_event_t&>(event);
      if (e.event == window_) key_event(e, type == XCB_KEY_PRESS);
      return;
    }
    case XCB_FOCUS_OUT: {
      const auto& e = reinterpret_cast<const xcb_focus_out_event_t&>(event);
      // Grab and ungrab notices are passed over, since a keyboard grab does not move the focus.
      // The Inferior detail means it went to a child of this window, so it has not left the
      // editor.
      const bool moved = e.mode == XCB_NOTIFY_MODE_NORMAL || e.mode == XCB_NOTIFY_MODE_WHILE_GRABBED;
      if (e.event == window_ && moved && e.detail != XCB_NOTIFY_DETAIL_INFERIOR) deliver(RawFocusLost{});
      return;
    }
    case XCB_CONFIGURE_NOTIFY: {
      // The zoom does not follow the window's size; what lies outside the frame stays unpainted.
      const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
      if (e.window == window_) window_size_ = {e.width, e.height};
      return;
    }
    case XCB_UNMAP_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
      if (e.window != window_) return;
      pressed_ = false;
      deliver(RawFocusLost{});
      return;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
      if (e.window != window_) return;
      // Set before the input is delivered, so that neither the cursor nor follow_panels() sends a
      // request for the destroyed window.
      gone_ = true;
      pressed_ = false;
      deliver(RawFocusLost{});
      return;
    }
    default:
      return;
  }
}

bool X11Window::deliver(RawKind input) {
  // Done before the view sees the input, since that input may be a copy or paste, and X11
  // selections are claimed with the time of the event behind them.
  if (clipboard_) clipboard_->set_input_time(last_time_);
  bool taken = false;
  {
    auto state = editor_.try_borrow();
    // Input that arrives while the editor is borrowed elsewhere is dropped, not queued.
    if (!state) return false;
    taken = view_->handle(**state, RawInput{std::move(input), now_ms()});
    if (!gone_) cursors_->show(view_->cursor(**state));
  }
  follow_panels(last_time_);
  return taken;
}

void X11Window::key_event(const xcb_key_press_event_t& event, bool pressed) {
  last_time_ = event.time;
  if (!takes_keys_ || !keyboard_) return;
  const std::optional<Key> key = key_for_keysym(keyboard_->keysym(event.detail, event.state));
  if (!key) return;
  deliver(RawKey{*key, modifiers_of(event.state, keyboard_->masks()), pressed});
}

void X11Window::take_focus(xcb_timestamp_t time) {
  if (gone_) return;
  // The server ignores a time older than its last focus change, so a late request cannot pull the
  // focus from a window chosen since. If this window stops being viewable, the focus falls to its
  // parent.
  xcb_set_input_focus(connection_->xcb(), XCB_INPUT_FOCUS_PARENT, window_, time);
  xcb_flush(connection_->xcb());
}

void X11Window::follow_panels(xcb_timestamp_t time) {
  const bool takes = view_->open_panels() > 0 && keyboard_ != nullptr;
  // Acts only when the answer changes: opening a second panel or closing one of two does nothing.
  if (takes == takes_keys_ || gone_ || connection_->broken()) return;
  takes_keys_ = takes;
  xcb_connection_t* xcb = connection_->xcb();
  // Setting the attribute replaces the whole mask, so the basic events have to be included along
  // with the keys.
  const std::uint32_t mask = takes ? EVENT_MASK | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE : EVENT_MASK;
  xcb_change_window_attributes(xcb, window_, XCB_CW_EVENT_MASK, &mask);
  if (takes) {
    const xcb_window_t focused = input_focus();
    // If the editor already has the focus it is not recorded, as giving it back would then lead to
    // the editor itself.
    if (focused != window_) focus_before_ = focused;
    take_focus(time);
  } else {
    return_focus(time);
  }
  xcb_flush(xcb);
}

xcb_window_t X11Window::input_focus() const {
  xcb_connection_t* xcb = connection_->xcb();
  // A round trip that blocks until the server answers. No reply reads as no focus window.
  xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr);
  const xcb_window_t focused = focus ? focus->focus : XCB_NONE;
  std::free(focus);
  return focused;
}

void X11Window::return_focus(xcb_timestamp_t time) {
  // Given back only if the editor still has it: a user who clicked elsewhere keeps theirs.
  if (input_focus() == window_) {
    const xcb_window_t back =
        focus_before_ != XCB_NONE ? focus_before_ : static_cast<xcb_window_t>(XCB_INPUT_FOCUS_POINTER_ROOT);
    xcb_set_input_focus(connection_->xcb(), XCB_INPUT_FOCUS_PARENT, back, time);
  }
  // Forgotten even when nothing was given back, so the next panel starts from the focus of its own
  // moment.
  focus_before_ = XCB_NONE;
}

void X11Window::tick_view() {
  const double now = now_ms();
  // The first call passes whatever the clock says. After a tick at 0 ms, a call at 5 ms is skipped
  // and one at 10 ms runs, because a skipped call does not move last_tick_.
  if (ticked_ && now - last_tick_ < MIN_TICK_MS) return;
  ticked_ = true;
  last_tick_ = now;
  if (sheet_) sheet_->poll();  // a prompt's answer reaches its field before the view's tick
  {
    auto state = editor_.try_borrow();
    if (!state) return;
    view_->tick(**state, now);
    if (!gone_) cursors_->show(view_->cursor(**state));
  }
  // A tick can also open or close panels, and no input event supplies a time for it, so the
  // server's current time is used.
  follow_panels(XCB_CURRENT_TIME);
}

void X11Window::draw() {
  if (gone_ || connection_->broken()) return;
  auto state = editor_.try_borrow();
  if (!state) {
    redraw_all_ = true;  // drawn whole at the next chance
    return;
  }
  // Asked for only after the borrow succeeded, because this call may wait for the server to finish
  // reading the frame.
  Pixmap& frame = presenter_->frame();
  const std::span<const PixelRect> drawn = view_->render(**state, frame);
  // After a resize or a missed draw, the rectangles of this render alone would leave older parts
  // of the window stale, so the whole frame is sent.
  if (redraw_all_) {
    const PixelRect whole{0, 0, static_cast<std::int32_t>(size_.width), static_cast<std::int32_t>(size_.height)};
    presenter_->present(std::span<const PixelRect>(&whole, 1), window_size_);
  } else {
    presenter_->present(drawn, window_size_);
  }
  redraw_all_ = false;
}

void X11Window::expose(const PixelRect& rect) {
  if (gone_) return;
  // Sends kept pixels without rendering, so it needs no borrow and works while the editor is held
  // elsewhere.
  presenter_->present(std::span<const PixelRect>(&rect, 1), window_size_);
}

}  // namespace quillframe
